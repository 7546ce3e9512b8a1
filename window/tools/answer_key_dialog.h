#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;

// The small box of 设置正确答案…: A to D as check buttons (the letter keys and 1 to 4 toggle
// them), 无 to clear the key, 确定 (the default) and 取消.
class AnswerKeyDialog : public QDialog {
    Q_OBJECT

public:
    AnswerKeyDialog(const QString &key, QWidget *parent);

    // The key chosen, in alphabetical order; empty for none.
    QString key() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QCheckBox *> letters_;
};
