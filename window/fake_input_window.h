#pragma once

#include "input_controller.h"
#include "input_window.h"

#include <QList>
#include <QStringList>

#include <functional>

// For tests and benchmarks: a text box and two labels that behave as the window's. Setting
// a different text runs the controller's change handling at once, nested; typing goes
// through the key filter at the caret, as keystrokes do.
class FakeInputWindow : public InputWindow {
public:
    FakeInputWindow();

    QString text1() const override { return text1_; }
    void setText1(const QString &text) override;
    void setText1Caret(qsizetype position) override { caret = position; }
    QString text2() const override { return note; }
    bool keepsStoredNote() const override { return storedNoteKept; }
    void setLabel1Caption(const QString &caption) override;
    void setLabel2Caption(const QString &caption) override;
    void reportRefreshed(const ReportTexts &texts) override { lastTexts = texts; }
    void showRecordingFailures(const QList<RecordingFailure> &failures) override {
        shownFailures << failures;
    }
    void eventHandled(const mRWINI::Batch::Result &result) override {
        results << result;
        if (afterEvent)
            afterEvent();
    }

    // Types keys one by one; "\b" is Backspace.
    void type(const QString &keys);
    // Inserts text at the caret at once, unfiltered, as a paste does.
    void paste(const QString &text) { setText1(text1_.left(caret) + text + text1_.mid(caret)); }

    InputController controller;
    QString text1_;
    qsizetype caret = 0;
    QString note;
    bool storedNoteKept = false;
    QString label1;
    QString label2;
    // "Label1" and "Label2:<caption>" for every caption set, in order.
    QStringList captionLog;
    ReportTexts lastTexts;
    QList<QList<RecordingFailure>> shownFailures;
    // How each handled event's batch ended, in order.
    QList<mRWINI::Batch::Result> results;
    // Runs at the end of every handled event, as the window keeps its recovery file then.
    std::function<void()> afterEvent;
};
