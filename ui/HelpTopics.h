#pragma once
// Help: the topics are HTML pages below the program folder's "help" folder,
// shown in one help window. A topic is a path such as "html\CurveEdit.htm".

#include <QString>

class QWidget;

// Shows a topic of the program's help ("help/" + topic).
void ShowHelpTopic(const QString &topic);
// Shows a topic of another help set: "help/" + the file's base name + "/" + topic.
void ShowHelpFileTopic(const QString &file, const QString &topic);
// Shows the contents page of the program's help.
void ShowHelpContents();
// The page a topic maps to (for the help window and for tests).
QString HelpTopicPath(const QString &file, const QString &topic);
// Whether the page of a topic is installed (commands without one are offered disabled).
bool HelpTopicExists(const QString &file, const QString &topic);
bool HelpTopicExists(const QString &topic);
// The help window while it is open, or nullptr.
QWidget *HelpWindow();
// Closes the help window (the main window's close).
void CloseHelp();
