#pragma once
// Help: the topics are HTML pages below the program folder's "help" folder,
// shown in one help window. A topic is a path such as "html\CurveEdit.htm".

#include <QString>

#include <functional>

class QWidget;

// Shows a topic of the program's help ("help/" + topic).
void ShowHelpTopic(const QString &topic);
// Shows a topic of another help set: "help/" + the file's base name + "/" + topic.
void ShowHelpFileTopic(const QString &file, const QString &topic);
// Shows the contents page of the program's help.
void ShowHelpContents();
// The page a topic maps to (for the help window and for tests).
QString HelpTopicPath(const QString &file, const QString &topic);
// Whether the page of a topic is installed or made (commands without one
// are offered disabled).
bool HelpTopicExists(const QString &file, const QString &topic);
bool HelpTopicExists(const QString &topic);

// A folder of the program's help ("elements", "measurements") whose pages
// are made from the program's own tables rather than read from files: maker
// gets the page's name without ".htm" and returns the page's HTML, or an
// empty text when the table has no such entry. Added again, a folder's
// maker replaces the earlier one. An installed file of the same name wins.
using THelpPageMaker = std::function<QString(const QString &page)>;
void AddHelpPages(const QString &folder, THelpPageMaker maker);
// The HTML made for a topic of the program's help, empty when no maker
// has it.
QString MadeHelpPage(const QString &topic);
// The help window while it is open, or nullptr.
QWidget *HelpWindow();
// Closes the help window (the main window's close).
void CloseHelp();
