#pragma once
// The program's dialogs answered as a user answers them: each dialog that
// comes up is shown, what a file dialog offers is noted, and the next answer
// is typed over the dialog's line (a file dialog's file name, a name box's
// name) and Enter pressed; a message box's text is noted and the button the
// answer names ("Yes") clicked; an empty answer, or none left, is Escape.

#include "ui/ModalDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <vector>

struct TFileDialogSeen {
    QString Title;
    QString Folder;  // the folder it opened in
    QString Offered; // the file name it offered
    bool Saving = false;
};

class TDialogKeys {
public:
    std::deque<QString> Answers;
    std::vector<TFileDialogSeen> Seen; // the file dialogs, in order
    QStringList Boxes;                 // the message boxes' texts, in order

    TDialogKeys()
        : FHook([this](QDialog &d) {
              auto *files = qobject_cast<QFileDialog *>(&d);
              QLineEdit *line = files ? d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                                      : d.findChild<QLineEdit *>();
              if (files)
                  Seen.push_back({d.windowTitle(), files->directory().absolutePath(), line ? line->text() : QString(),
                                  files->acceptMode() == QFileDialog::AcceptSave});
              const QString answer = Answers.empty() ? QString() : Answers.front();
              if (!Answers.empty())
                  Answers.pop_front();
              // The dialog comes to the front; once it is gone the window
              // manager gives its owner's window back, or the one in front before.
              const QPointer<QWindow> back = d.parentWidget() ? d.parentWidget()->window()->windowHandle()
                                                              : QGuiApplication::focusWindow();
              Activate(d.windowHandle());
              if (auto *box = qobject_cast<QMessageBox *>(&d)) {
                  Boxes << box->text();
                  QAbstractButton *named = nullptr;
                  for (QAbstractButton *b : box->buttons())
                      if (!answer.isEmpty() && b->text().remove(u'&') == answer)
                          named = b;
                  if (named)
                      QTest::mouseClick(named, Qt::LeftButton);
                  else
                      QTest::keyClick(&d, Qt::Key_Escape);
              } else if (answer.isEmpty() || !line) {
                  QTest::keyClick(&d, Qt::Key_Escape);
              } else {
                  line->setFocus();
                  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
                  QTest::keyClicks(line, answer);
                  // The completer's list, had it come up, would take the Enter.
                  if (QCompleter *c = line->completer(); c && c->popup())
                      c->popup()->hide();
                  // A save dialog's own question whether to replace the file
                  // typed is answered Yes: the user chose that file.
                  QTimer replace;
                  replace.setInterval(10);
                  QObject::connect(&replace, &QTimer::timeout, &d, [&d] {
                      for (QMessageBox *m : d.findChildren<QMessageBox *>())
                          if (m->isVisible() && m->button(QMessageBox::Yes))
                              m->button(QMessageBox::Yes)->click();
                  });
                  if (files && files->acceptMode() == QFileDialog::AcceptSave)
                      replace.start();
                  QTest::keyClick(line, Qt::Key_Return);
              }
              if (back && back->isVisible() && back != d.windowHandle())
                  Activate(back);
          })
    {
    }

private:
    static void Activate(QWindow *w)
    {
        w->requestActivate();
        (void)QTest::qWaitFor([w] { return QGuiApplication::focusWindow() == w; });
    }
    TModalHookScope FHook;
};
