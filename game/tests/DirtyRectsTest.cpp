// The list of changed rectangles.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "render/DirtyRects.h"
#include "render/DisplaySettings.h"

namespace {

class DirtyList : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ResetDirtyRects();
        FullRedrawPending = 0;
        DirtyRectList.merge = 0;
        DisplaySettings[WordLookBack] = 2;
    }

    static void ExpectEntry(int i, int x0, int y0, int x1, int y1)
    {
        const DirtyRectListType& l = DirtyRectList;
        EXPECT_EQ(l.x0[i], x0) << "entry " << i;
        EXPECT_EQ(l.y0[i], y0) << "entry " << i;
        EXPECT_EQ(l.x1[i], x1) << "entry " << i;
        EXPECT_EQ(l.y1[i], y1) << "entry " << i;
    }
};

TEST_F(DirtyList, ClampsAndIgnoresInvertedRectangles)
{
    AddDirtyRect(-5, -5, 700, 500);
    ASSERT_EQ(DirtyRectList.count, 1);
    ExpectEntry(0, 0, 0, 639, 479);
    AddDirtyRect(10, 10, 5, 20);  // inverted columns
    AddDirtyRect(10, 20, 15, 10); // inverted rows
    EXPECT_EQ(DirtyRectList.count, 1);
    EXPECT_EQ(FullRedrawPending, 0);
}

TEST_F(DirtyList, LooksBackOverTheLastTwoEntries)
{
    AddDirtyRect(0, 0, 99, 99);
    AddDirtyRect(10, 10, 20, 20);  // inside entry 0, one back: dropped
    EXPECT_EQ(DirtyRectList.count, 1);
    AddDirtyRect(200, 0, 210, 10);
    AddDirtyRect(10, 10, 20, 20);  // inside entry 0, two back: dropped
    EXPECT_EQ(DirtyRectList.count, 2);
    AddDirtyRect(300, 0, 310, 10);
    AddDirtyRect(400, 0, 410, 10);
    AddDirtyRect(10, 10, 20, 20);  // entry 0 is three back now: added again
    EXPECT_EQ(DirtyRectList.count, 5);
    // A rectangle that only overlaps the last entry is added.
    AddDirtyRect(405, 5, 420, 10);
    EXPECT_EQ(DirtyRectList.count, 6);
    // Look-back 0: even an identical rectangle is added.
    DisplaySettings[WordLookBack] = 0;
    AddDirtyRect(405, 5, 420, 10);
    EXPECT_EQ(DirtyRectList.count, 7);
}

TEST_F(DirtyList, MergesCellsAlongARowOnly)
{
    // How the board marks cells: no look-back, merging on.
    DisplaySettings[WordLookBack] = 0;
    DirtyRectList.merge = 1;
    AddDirtyRect(40, 80, 79, 119);
    AddDirtyRect(80, 80, 119, 119);   // the next cell of the row
    AddDirtyRect(120, 80, 159, 119);
    ASSERT_EQ(DirtyRectList.count, 1);
    ExpectEntry(0, 40, 80, 159, 119);
    EXPECT_EQ(DirtyRectList.maxX, 159);
    AddDirtyRect(40, 120, 79, 159);   // the next row: a new entry
    AddDirtyRect(120, 120, 159, 159); // not adjacent: a new entry
    EXPECT_EQ(DirtyRectList.count, 3);
    // Without the merge flag adjacent cells stay apart.
    ResetDirtyRects();
    DirtyRectList.merge = 0;
    AddDirtyRect(40, 80, 79, 119);
    AddDirtyRect(80, 80, 119, 119);
    EXPECT_EQ(DirtyRectList.count, 2);
}

TEST_F(DirtyList, FullListDropsAndAsksForAFullRedraw)
{
    DisplaySettings[WordLookBack] = 0;
    for (int i = 0; i < DirtyRectCapacity; ++i)
        AddDirtyRect(i % 640, 0, i % 640, 0);
    EXPECT_EQ(DirtyRectList.count, DirtyRectCapacity);
    EXPECT_EQ(FullRedrawPending, 0);
    AddDirtyRect(5, 400, 6, 401);  // the 1,569th
    EXPECT_EQ(DirtyRectList.count, DirtyRectCapacity);
    EXPECT_EQ(FullRedrawPending, 1);
    EXPECT_EQ(DirtyRectList.maxY, 0);  // the dropped one did not widen the box
}

TEST_F(DirtyList, PopTakesTheLastEntryFirst)
{
    AddDirtyRect(1, 1, 2, 2);
    AddDirtyRect(100, 100, 200, 200);
    int x0, y0, x1, y1;
    ASSERT_EQ(PopDirtyRect(x0, y0, x1, y1), 1);
    EXPECT_EQ(x0, 100);
    ASSERT_EQ(PopDirtyRect(x0, y0, x1, y1), 1);
    EXPECT_EQ(x0, 1);
    EXPECT_EQ(PopDirtyRect(x0, y0, x1, y1), 0);
}

TEST_F(DirtyList, DirtyTestsUseTheBoxThenTheEntries)
{
    EXPECT_EQ(RectIsDirty(0, 0, 639, 479), 0);  // empty list
    EXPECT_EQ(RectMeetsDirtyBounds(0, 0, 639, 479), 0);
    AddDirtyRect(100, 100, 109, 109);
    AddDirtyRect(300, 300, 309, 309);
    EXPECT_EQ(DirtyRectList.minX, 100);
    EXPECT_EQ(DirtyRectList.maxY, 309);
    struct Case {
        int x0, y0, x1, y1, meetsBox, dirty;
    };
    const Case cases[] = {
        {0, 0, 99, 99, 0, 0},          // outside the box
        {0, 0, 100, 100, 1, 1},        // touches entry 0 at a corner
        {200, 200, 210, 210, 1, 0},    // inside the box, between the entries
        {305, 309, 400, 400, 1, 1},    // overlaps entry 1
        {310, 300, 320, 309, 0, 0},    // right of the box
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectMeetsDirtyBounds(c.x0, c.y0, c.x1, c.y1), c.meetsBox) << c.x0 << "," << c.y0;
        EXPECT_EQ(RectIsDirty(c.x0, c.y0, c.x1, c.y1), c.dirty) << c.x0 << "," << c.y0;
    }
    EXPECT_EQ(DirtyRectContains(101, 101, 109, 109, 0), 1);
    EXPECT_EQ(DirtyRectContains(101, 101, 110, 109, 0), 0);
    // A pending full redraw makes everything dirty.
    FullRedrawPending = 1;
    EXPECT_EQ(RectIsDirty(0, 0, 1, 1), 1);
    EXPECT_EQ(RectMeetsDirtyBounds(0, 0, 1, 1), 1);
    ResetDirtyRects();
    EXPECT_EQ(DirtyRectList.count, 0);
    EXPECT_EQ(DirtyRectList.minX, 640);
    EXPECT_EQ(DirtyRectList.maxX, -1);
    EXPECT_EQ(DirtyRectList.minY, 480);
    EXPECT_EQ(DirtyRectList.maxY, -1);
}

}  // namespace
