// The parameter keys of the rules text in their search order:
// X(name, id, slot, type). The game variable of each key has the key's name
// and type (engine/Board.h); the slot is its place in a LevelBlock.
#pragma once

// Serves as the single list from which the rules code builds its key table, its slot table and the
// copy into the game variables, each by passing its own macro as X. A name must match both the key
// in the rules text and a global variable of that type. Ids index RulesKeySlots, so they cover
// 0..68 without gaps or repeats, though not in order. Slots are unique within 1..69, as 0 and 70
// hold the level's flags. phnumcolors, for example, has id 6 but slot 49. A new key also means
// raising ParameterKeyCount, LevelSlots and the ids and slot that follow.
#define TESSARAN_RULES_KEYS(X)                 \
    X(unitsdesign, 0, 1, int32_t)              \
    X(sounddesign, 1, 2, int32_t)              \
    X(horlenpole, 2, 3, int32_t)               \
    X(verlenpole, 3, 4, int32_t)               \
    X(hnumpoles, 4, 5, int32_t)                \
    X(vnumpoles, 5, 6, int32_t)                \
    X(phnumcolors, 6, 49, float)               \
    X(nphnumcolors1, 7, 7, int32_t)            \
    X(nphnumcolors2, 8, 8, int32_t)            \
    X(nphnumcolorsmax, 9, 9, int32_t)          \
    X(nphjokerprobab, 10, 50, float)           \
    X(nphsfigure, 11, 10, int32_t)             \
    X(nphsfigureshape, 12, 11, int32_t)        \
    X(figurehorlen, 13, 12, int32_t)           \
    X(figureverlen, 14, 13, int32_t)           \
    X(figurenumnphs, 15, 14, int32_t)          \
    X(nphsfigureanglemode, 16, 15, int32_t)    \
    X(nphsfigurexymode, 17, 16, int32_t)       \
    X(nphsfiguremaytwist, 18, 17, int32_t)     \
    X(nphsfiguremayshift, 19, 18, int32_t)     \
    X(nextphputmode, 20, 19, int32_t)          \
    X(tetrismode, 21, 20, int32_t)             \
    X(phnumforstepcomp, 55, 45, float)         \
    X(phnumforstepcompstep, 57, 46, float)     \
    X(bonusphnumforstepcomp, 56, 47, float)    \
    X(bonusphnumforstepcompstep, 58, 48, float) \
    X(minnumkillhor, 22, 21, int32_t)          \
    X(minnumkillver, 23, 22, int32_t)          \
    X(minnumkilldiag, 24, 23, int32_t)         \
    X(poliminomode, 25, 24, int32_t)           \
    X(poliminosize, 26, 25, int32_t)           \
    X(manualkillmode, 27, 26, int32_t)         \
    X(explosionsmode, 28, 27, int32_t)         \
    X(srcphradius, 29, 28, int32_t)            \
    X(paintermode, 30, 29, int32_t)            \
    X(painterarea, 31, 30, int32_t)            \
    X(twistmode, 32, 31, int32_t)              \
    X(nosrcpolestatetest, 33, 32, int32_t)     \
    X(dstpolestate, 34, 33, int32_t)           \
    X(dstphswap, 35, 34, int32_t)              \
    X(phshiftdiffer, 36, 35, int32_t)          \
    X(phshiftstraight, 37, 36, int32_t)        \
    X(columnrowmode, 39, 38, int32_t)          \
    X(columnrowmodemode, 40, 39, int32_t)      \
    X(gravitymode, 38, 37, int32_t)            \
    X(nextphfrom, 41, 40, int32_t)             \
    X(nextphwidth, 42, 41, float)              \
    X(nextphwidthstep, 43, 42, float)          \
    X(nextphdifference, 44, 43, float)         \
    X(nextphdifferencestep, 45, 44, float)     \
    X(srcphfrom, 46, 55, int32_t)              \
    X(srcgroupverlen, 47, 56, int32_t)         \
    X(phnumforstart, 48, 57, int32_t)          \
    X(minallphnums, 65, 66, int32_t)           \
    X(endgamethreshold, 49, 58, int32_t)       \
    X(realtimeflag, 50, 59, int32_t)           \
    X(phskilltime, 51, 51, float)              \
    X(phskilltimestep, 52, 52, float)          \
    X(stepmanmaxtime, 53, 53, float)           \
    X(stepmanmaxtimestep, 54, 54, float)       \
    X(nokillaftercompturn, 59, 60, int32_t)    \
    X(nokillaftermanturn, 60, 61, int32_t)     \
    X(nodstpolechoice, 61, 62, int32_t)        \
    X(crackernumbers, 62, 63, int32_t)         \
    X(jokernumbers, 63, 64, int32_t)           \
    X(crackojoknums, 64, 65, int32_t)          \
    X(docyclemode, 66, 67, int32_t)            \
    X(startgamescore, 67, 68, int32_t)         \
    X(killphscore, 68, 69, int32_t)
