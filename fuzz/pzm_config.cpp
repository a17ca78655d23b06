// The configuration file pzm.cfg read by the options form; the settings it
// gives are written again and read back the same.
#include "PzmFuzz.h"

#include "OptionsUnit.h"

void FuzzSetUp()
{
    PzmSetUp();
    OptionsForm = new TOptionsForm;
}

// The file the options form writes, for each of the eight settings.
void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    for (int bits = 0; bits < 8; ++bits) {
        TOptionsSettings s;
        s.bAnyWinVariant = bits & 1;
        s.bLetLinesLiveWhenNewGame = (bits >> 1) & 1;
        s.bTipsWindow = (bits >> 2) & 1;
        seeds.Add("pzm" + std::to_string(bits) + ".cfg", TOptionsForm::ConfigText(s).toStdString());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TOptionsForm& form = *OptionsForm;
    const QString path = WriteInput(QStringLiteral("pzm.cfg"), data, size);
    AsHandler([&] {
        form.LoadOptions(path);
        return true;
    });
    const TOptionsSettings read = form;
    const QString again = PzmFile(QStringLiteral("again.cfg"));
    form.SaveOptions(again);
    form.LoadOptions(again);
    FUZZ_CHECK(form.bAnyWinVariant == read.bAnyWinVariant);
    FUZZ_CHECK(form.bLetLinesLiveWhenNewGame == read.bLetLinesLiveWhenNewGame);
    FUZZ_CHECK(form.bTipsWindow == read.bTipsWindow);
    return 0;
}
