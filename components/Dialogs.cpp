/*
 * Shows the program's dialogs (file open, folder browser, message box, close question) and hands
 * addresses to the desktop, each call first offered to DialogSeam. While a test has enabled the
 * seam with a recorder, each call records what it would have shown and, where it needs an answer,
 * takes the next one from a queue instead of opening a real dialog. Answers are consumed in the
 * order the dialogs are asked, and Disable drops both the recorder and any answers left unused.
 */
#include "components/Dialogs.h"
#include "desktop/DesktopOpener.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QQueue>

namespace DialogSeam {
namespace {
std::function<void(const Shown&)> recorder;
QQueue<std::optional<QStringList>> answers;
} // namespace

void Enable(std::function<void(const Shown&)> record) { recorder = std::move(record); }

void Disable()
{
    recorder = nullptr;
    answers.clear();
}

void AnswerNext(std::optional<QString> answer)
{
    // An empty optional is queued as nothing, so the dialog that takes it behaves as if the user
    // had cancelled.
    answers.enqueue(answer ? std::optional<QStringList>(QStringList{*answer}) : std::nullopt);
}

void AnswerNextFiles(const QStringList& files) { answers.enqueue(files); }

// Returns true when a test has taken the dialog over.
static bool intercept(const Shown& shown, std::optional<QStringList>* answer = nullptr)
{
    // Without a recorder the seam is off, and the caller shows the real dialog.
    if (!recorder)
        return false;
    recorder(shown);
    if (answer)
        *answer = answers.isEmpty() ? std::nullopt : answers.dequeue();
    return true;
}

} // namespace DialogSeam

namespace {

// File names on Linux keep their letter case, and CLIP.MP4 or Clip.Avi are as
// much video files as clip.mp4: "*.avi" becomes "*.[aA][vV][iI]", which every
// file dialog's pattern matcher understands.
QString anyLetterCase(const QString& pattern)
{
    QString matching;
    for (const QChar c : pattern) {
        // Characters without case, such as '*', '.' and digits, are copied as they are: "*.mp4"
        // becomes "*.[mM][pP]4".
        if (c.toLower() == c.toUpper())
            matching += c;
        else
            matching += QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper());
    }
    return matching;
}

// "name|a;b|name|c" becomes Qt's name filters "name (a b)", "name (c)".
QStringList qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList entries;
    // Names and patterns come in pairs, so a trailing name without patterns is dropped:
    // "Video|*.mp4;*.mkv|All" gives only "Video (*.[mM][pP]4 *.[mM][kK][vV])".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';');
        for (QString& pattern : patterns)
            pattern = anyLetterCase(pattern);
        entries << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(' '));
    }
    return entries;
}

} // namespace

TOpenDialog::TOpenDialog(const char* name, QWidget* owner) : QObject(owner), m_owner(owner)
{
    setObjectName(name);
}

bool TOpenDialog::Execute()
{
    std::optional<QStringList> answer;
    // The recorded icon is 0 here because an open dialog has no icon.
    if (!DialogSeam::intercept({"open", Title, Filter, InitialDir, 0}, &answer)) {
        QFileDialog dialog(m_owner, Title, InitialDir);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilters(qtNameFilters(Filter));
        // The user sees the filter names, not the letter-case patterns.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        if (dialog.exec() == QDialog::Accepted)
            answer = dialog.selectedFiles();
    }
    // A cancel or an empty selection returns false and leaves Files and FileName from the last
    // successful use untouched.
    if (!answer || answer->isEmpty())
        return false;
    Files = *answer;
    FileName = Files.constFirst();
    return true;
}

std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    const QString start = startFolder.isEmpty() ? QDir::homePath() : startFolder;
    std::optional<QStringList> answer;
    if (DialogSeam::intercept({"folder", title, QString(), start, 0}, &answer))
        return answer && !answer->isEmpty() ? std::optional<QString>(answer->constFirst()) : std::nullopt;
    const QString folder = QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

void ShowMessage(QWidget* owner, const QString& caption, const QString& text, QMessageBox::Icon icon)
{
    if (DialogSeam::intercept({"message", caption, text, QString(), int(icon)}))
        return;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

TCloseAnswer AskCloseDuringBatch(QWidget* owner)
{
    const QString title = QStringLiteral("Movarin");
    const QString text = QStringLiteral("A conversion is running. Stop it and quit, or keep converting?");
    // Cancel is the starting value, so a missing test answer, an unknown text or a box closed
    // without a button all end as Cancel.
    QString chosen = CancelAnswer;
    std::optional<QStringList> answer;
    if (DialogSeam::intercept({"question", title, text, QString(), int(QMessageBox::Question)}, &answer)) {
        if (answer && !answer->isEmpty())
            chosen = answer->constFirst();
    } else {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, owner);
        QPushButton* stop = box.addButton(StopAndQuitAnswer, QMessageBox::DestructiveRole);
        // The safe answer is the one Enter gives: no work is lost by it.
        QPushButton* keep = box.addButton(KeepConvertingAnswer, QMessageBox::AcceptRole);
        box.setEscapeButton(box.addButton(CancelAnswer, QMessageBox::RejectRole));
        box.setDefaultButton(keep);
        box.exec();
        // Escape or closing the box reports the escape button as clicked, which matches neither
        // stop nor keep and so gives Cancel.
        chosen = box.clickedButton() == stop ? StopAndQuitAnswer
                 : box.clickedButton() == keep ? KeepConvertingAnswer
                                               : CancelAnswer;
    }
    // The answer is matched by its button text, so a test answers with the same strings the
    // buttons show.
    if (chosen == StopAndQuitAnswer)
        return TCloseAnswer::StopAndQuit;
    if (chosen == KeepConvertingAnswer)
        return TCloseAnswer::KeepConverting;
    return TCloseAnswer::Cancel;
}

void ShellOpen(const QUrl& url, QObject* context, std::function<void(const QString& failure)> failed)
{
    // With the seam on, nothing is opened and failed is never called.
    if (!DialogSeam::intercept({"shell", QString(), url.toString(), QString(), 0}))
        OpenOnDesktop(url, context, std::move(failed));
}
