#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

// The file-open dialog for source files: one or several files per use.
class TOpenDialog : public QObject {
    Q_OBJECT
public:
    TOpenDialog(const char* name, QWidget* owner);

    QString Title;
    QString Filter; // "name|patterns|name|patterns…"
    QString InitialDir; // where the dialog opens; empty for the current folder
    QString FileName;  // the first of Files
    QStringList Files; // in the order the dialog returned them

    // Shows the dialog; true with Files and FileName set when at least one
    // file was chosen.
    bool Execute();

private:
    QWidget* m_owner;
};

// The folder browser: the chosen folder, or nothing when cancelled.
// It opens in the start folder, or in the home folder when none is given.
std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title, const QString& start = QString());

// A message box with an OK button.
void ShowMessage(QWidget* owner, const QString& caption, const QString& text, QMessageBox::Icon icon);

// The answers to closing the window while a batch runs.
enum class TCloseAnswer { StopAndQuit, KeepConverting, Cancel };
inline constexpr char StopAndQuitAnswer[] = "Stop the conversion and quit";
inline constexpr char KeepConvertingAnswer[] = "Keep converting";
inline constexpr char CancelAnswer[] = "Cancel";

// Asks whether a running batch is to be stopped for the close; Escape and
// closing the question cancel.
TCloseAnswer AskCloseDuringBatch(QWidget* owner);

// Hands a local folder or a web address to the desktop; failed() is told,
// later, when nothing could open it. The context ends the wait.
void ShellOpen(const QUrl& url, QObject* context, std::function<void(const QString& failure)> failed);

// Lets tests answer dialogs in advance and see what the program asked the
// desktop to do, so that no test ever waits on a real dialog.
namespace DialogSeam {

struct Shown {
    QString kind; // "open", "folder", "message", "question", "shell"
    QString title;
    QString text;
    QString startFolder;
    int icon = 0;
};

void Enable(std::function<void(const Shown&)> recorder);
void Disable();
void AnswerNext(std::optional<QString> answer);
// The next open dialog returns these files, in this order.
void AnswerNextFiles(const QStringList& files);

} // namespace DialogSeam
