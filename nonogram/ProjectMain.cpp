// The entry routine: the application object, its forms in their creation
// order (the first is the main window) and the message loop.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "OptionsUnit.h"
#include "Unit7.h"
#include "Unit8.h"
#include "vcl/Forms.h"

int ProjectMain(int argc, char** argv)
{
    TApplication application;
    try {
        Application->Initialize(argc, argv);
        Application->HelpFile = QStringLiteral(".\\Pzm.hlp");
        Application->Title = QStringLiteral("Растрикон");
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->CreateForm(Form3);
        Application->CreateForm(Form4);
        Application->CreateForm(Form5);
        Application->CreateForm(Form6);
        Application->CreateForm(OptionsForm);
        Application->CreateForm(Form7);
        Application->CreateForm(TipsForm);
        Application->Run();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    return 0;
}

int main(int argc, char** argv)
{
    return ProjectMain(argc, argv);
}
