#pragma once
// "Search for files": the dialog of File > Open Search. It gathers the
// search (chartpages/FileSearch.h) and runs it on "Start", showing each file
// in its status bar. What was started last (or set by a script) is what the
// dialog opens with while the program runs; nothing is stored.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QStatusBar;
struct TFileSearch;
struct TFileSearchResult;

// The values the dialog opens with.
TFileSearch &SearchDefaults();

class TSearchForm : public QDialog {
    Q_OBJECT
public:
    explicit TSearchForm(QWidget *parent = nullptr);

    // Shows the dialog; on Start the search runs and the dialog closes.
    int Execute();

    // "Start": runs the search with the dialog's values and keeps them.
    TFileSearchResult OKbuttonClick();
    // The same search, its failure thrown to the caller (a script).
    TFileSearchResult Start();
    void FiletypeChange();
    void BitBtn1Click();
    // Start with no folder asks for one (the folder dialog); false, with a
    // word in the dialog's status bar, when none was chosen.
    bool HasFolder();
    TFileSearch Search() const;
    // The typed search folder names no folder there is (an empty one is the
    // search's own question).
    bool FolderMissing() const;

    QLineEdit *Directory = nullptr;
    QLineEdit *FilenameMask = nullptr;
    QComboBox *Filetype = nullptr;
    QCheckBox *Subdirs = nullptr;
    QLineEdit *CurveMask = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QSpinBox *FromPort = nullptr;
    QSpinBox *ToPort = nullptr;
    QStatusBar *StatusBar1 = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;
};
