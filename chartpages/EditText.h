#pragma once
// "Text box properties" edits the lines and font of a chart text box (or of
// a schematic text item); "File Comments" edits the comment lines of the
// active chart page's chart.

#include <QDialog>
#include <QFont>
#include <QStringList>

class QPlainTextEdit;
class TArbtext;
class TChartFrame;
class TChartModel;

class TEditTextForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditTextForm(QWidget *parent = nullptr);

    // Edits a chart text box in place; with its chart given, the change is one undo step.
    int Execute(TArbtext *item, TChartModel *chart = nullptr);
    // Edits any lines and font (a schematic text item) under that help topic.
    int Execute(QStringList &lines, QFont &font, const QString &helpTopic);

    // The memo's font until OK; the font button sets it.
    void SetMemoFont(const QFont &font);
    void FontClick();

    QPlainTextEdit *Memo = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    QFont FItemFont;
    QString FHelp;
};

class TCommentsForm : public QDialog {
    Q_OBJECT
public:
    explicit TCommentsForm(QWidget *parent = nullptr);

    // Edits the comments of the page's chart (none given: the active chart
    // page); nothing happens without one.
    int Execute(TChartFrame *page = nullptr);

    QPlainTextEdit *Memo = nullptr;
};
