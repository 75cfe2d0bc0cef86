#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

// Hands a local folder or a web address to the desktop's opener, xdg-open.
// Qt's own way starts it and forgets it, so an opener that finds no browser
// or file manager fails without a word; here its exit status is read, and
// a failure is told through failed() in words a user can act on.
// Without xdg-open on PATH, Qt's way is tried ($BROWSER and the desktops'
// own openers).
void OpenOnDesktop(const QUrl& url, QObject* context, std::function<void(const QString& failure)> failed);

// What the status line says when the opener ends with this exit status;
// empty for success.
QString OpenerFailureText(const QUrl& url, int exitStatus);
// ... and when no opener could be started at all.
QString NoOpenerText(const QUrl& url);
