// What the harness makes of a case or a process that could check nothing: a modal dialog that no
// step answers is closed and fails its case, naming the case and the dialog; a process that runs
// no case fails; a process whose cases skipped and none failed ends with the line by which CTest
// counts it as skipped, and one where a case failed does not. The planted cases are disabled and
// run only in a process of their own, started here.

#include "tests/support/ModalDialogs.h"
#include "tests/support/ModalWatchdog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A dialog that nothing answers: the print options refusing an hour range would leave it so.
TEST(HarnessPlanted, DISABLED_AModalDialogNobodyAnswers)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Hour range refused"), QStringLiteral("Start hour 25"),
                    QMessageBox::Ok);
    box.exec();
    SUCCEED() << "the wait ended";
}

TEST(HarnessPlanted, DISABLED_Skips)
{
    GTEST_SKIP() << "nothing to check here";
}

TEST(HarnessPlanted, DISABLED_Passes)
{
    SUCCEED();
}

TEST(HarnessPlanted, DISABLED_Fails)
{
    ADD_FAILURE() << "planted failure";
}

struct PlantedRun {
    const char* name;
    const char* filter; // of the planted cases, which are disabled
    QStringList environment;
    int exitCode;
    QStringList said;
    QStringList notSaid;
};

// This program run again on planted cases, with its own environment's sharding and filter taken away.
QString RunAgain(const PlantedRun& run, int* exitCode)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* own : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "GTEST_BRIEF"})
        environment.remove(own);
    for (const QString& variable : run.environment)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_also_run_disabled_tests", QStringLiteral("--gtest_filter=%1").arg(run.filter)});
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        *exitCode = -1;
    } else {
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return QString::fromLocal8Bit(process.readAll());
}

TEST(Harness, WhatCouldCheckNothingFailsOrSkipsSayingWhy)
{
    const PlantedRun runs[] = {
        {"an unanswered modal dialog",
         "HarnessPlanted.DISABLED_AModalDialogNobodyAnswers",
         {"SONAVEL_TEST_MODAL_WAIT_MS=500"},
         1,
         {"HarnessPlanted.DISABLED_AModalDialogNobodyAnswers: the modal dialog \"Hour range refused\" (QMessageBox)",
          "no step of the test answered it; it was closed. It said: \"Start hour 25\"",
          "[  FAILED  ] HarnessPlanted.DISABLED_AModalDialogNobodyAnswers"},
         {}},
        {"a filter of no case",
         "NoSuchSuite.*",
         {},
         1,
         {"No case ran: the filter \"NoSuchSuite.*\" select none of the program's",
          "a fault of its configuration (tests/CMakeLists.txt, sonavel_test_shards)"},
         {}},
        {"a shard of no case",
         "HarnessPlanted.DISABLED_Passes:HarnessPlanted.DISABLED_Skips",
         {"GTEST_TOTAL_SHARDS=3", "GTEST_SHARD_INDEX=2"},
         1,
         {"and shard 3 of 3 select none"},
         {}},
        {"a skip, nothing failed",
         "HarnessPlanted.DISABLED_Passes:HarnessPlanted.DISABLED_Skips",
         {},
         0,
         {"nothing to check here", "[ SKIPPED ONLY ] 1 skipped, none failed"},
         {}},
        {"a skip beside a failure",
         "HarnessPlanted.DISABLED_Skips:HarnessPlanted.DISABLED_Fails",
         {},
         1,
         {"planted failure"},
         {"[ SKIPPED ONLY ]"}},
    };
    for (const PlantedRun& run : runs) {
        int exitCode = 0;
        const QString output = RunAgain(run, &exitCode);
        EXPECT_EQ(exitCode, run.exitCode) << run.name << "\n" << output.toStdString();
        for (const QString& text : run.said)
            EXPECT_TRUE(output.contains(text)) << run.name << ": no \"" << text.toStdString() << "\" in\n"
                                               << output.toStdString();
        for (const QString& text : run.notSaid)
            EXPECT_FALSE(output.contains(text)) << run.name << ": \"" << text.toStdString() << "\" in\n"
                                                << output.toStdString();
    }
}

// The watchdog closes what nothing answers and leaves what a step of the test answers.
TEST(Harness, TheWatchdogClosesOnlyADialogNothingAnswers)
{
    const testsupport::ModalWatchdog watchdog(std::chrono::milliseconds(300));
    QMessageBox waiting(QMessageBox::Question, QStringLiteral("Left waiting"), QStringLiteral("Anyone?"),
                        QMessageBox::Yes | QMessageBox::No);
    EXPECT_NONFATAL_FAILURE(waiting.exec(), "the modal dialog \"Left waiting\" (QMessageBox)");
    EXPECT_FALSE(waiting.isVisible());

    // Answered by the test's own step: untouched, and answered as the step chose.
    QMessageBox answered(QMessageBox::Question, QStringLiteral("Answered"), QStringLiteral("Yes?"),
                         QMessageBox::Yes | QMessageBox::No);
    int result = 0;
    testsupport::WithModal([&] { result = answered.exec(); },
                           [](QWidget* modal) { static_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(result, QMessageBox::Yes);
}

} // namespace
