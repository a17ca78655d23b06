// The tips file (pzm.tip) and the congratulations file (pzm.min): one text
// of each drawn from the input, shown in the tips window's memo.
#include "PzmFuzz.h"

#include "Unit4.h"
#include "Unit8.h"

void FuzzSetUp()
{
    PzmSetUp();
    TipsForm = new TTipsForm;
}

// The files beside the program, as the build writes them.
void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    seeds.AddFile("pzm.tip", PZM_PROGRAM_DIR "/pzm.tip");
    seeds.AddFile("pzm.min", PZM_PROGRAM_DIR "/pzm.min");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput(QStringLiteral("input.txt"), data, size);
    TipsForm->Memo1->Clear();
    TipsForm->Memo1->AddLine(TTipsForm::Tip(path));
    TipsForm->Memo1->AddLine(TForm4::Congratulation(path));
    return 0;
}
