// The fixture of the tests of the options form and the message windows: an
// empty current directory with a main window and, once created, the options
// form.
#pragma once

#include "TestSupport.h"

#include "OptionsUnit.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedForm1 = Form1;
        savedOptions = OptionsForm;
        main = std::make_unique<TForm1>();
        Form1 = main.get();
    }
    void TearDown() override
    {
        OptionsForm = savedOptions;
        options.reset();
        main.reset();
        Form1 = savedForm1;
    }
    // Creates the options form as the program does at start-up (it reads
    // pzm.cfg in the current directory).
    TOptionsForm& CreateOptions()
    {
        OptionsForm = nullptr;
        options.reset();
        options = std::make_unique<TOptionsForm>();
        OptionsForm = options.get();
        return *options;
    }

    QTemporaryDir dir;
    CurrentDirectory current{dir.path()};
    TForm1* savedForm1 = nullptr;
    TOptionsForm* savedOptions = nullptr;
    std::unique_ptr<TForm1> main;
    std::unique_ptr<TOptionsForm> options;
};
