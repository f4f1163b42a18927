#pragma once
// The main window's side of the shell services: its project tree's pages,
// its tabs, recent files, actions, status bar and message pane, the options
// dialog's figures. The main window installs it for its lifetime.

#include "ui/ShellServices.h"

class TMainForm;

class TShellHost : public TShellServices {
public:
    explicit TShellHost(TMainForm &form) : FForm(form) {}

    TPageFrame *AddPage(const QString &name, TpageType kind, bool fileName) override;
    TPageFrame *AdoptPage(std::unique_ptr<TPageFrame> page, const QString &name, bool fileName) override;
    TPageFrame *FindChart(const QString &name) override;
    QList<TPageFrame *> ChartPages() override;
    Tdataset *FindDataSet(const QString &name) override;
    void PageRenamed(TPageFrame *page, const QString &name) override;
    void ClosePage(TPageFrame &page) override;
    QString FilePageName(const QString &fileName, const TPageFrame *page) override;
    void FileUsed(const QString &fileName) override;
    void OpenFile(const QString &fileName) override;
    bool FreeFileForSave(const QString &fileName, const TPageFrame *saver) override;
    QAction *Action(const QString &path) override;
    QWidget *Window() override;
    void EnableButtons(bool enabled) override;
    TShellSettings Settings() override;
    bool AbortRequested() override;
    void ShowHelp(const QString &topic) override;
    void AddLine(TMessageList list, const QString &text) override;
    void ClearMessages() override;
    void ClearOutput() override;
    void SetStatus(int panel, const QString &text) override;
    void SetColourPanel(const QColor &colour) override;

private:
    TMainForm &FForm;
};
