#pragma once
#include <QListWidget>

class FolderWatch;

// The files of the file browser: those of path() whose names match the
// pattern ("*.job;*.txt;..."), whatever their case. Hidden and special
// files are listed too. The list follows the folder: files created, renamed
// or removed there show without a Refresh, and the current file stays
// current while it is still listed. The folder's path is the list's tooltip
// and accessible description.
class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString &folder);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    // Reads the folder again.
    void refresh();
    // The listed names, in order.
    QStringList fileNames() const;

signals:
    // A file was clicked, or Enter pressed on it.
    void fileClicked(const QString &name);
    // The current file changed, by a click, the arrow keys or setCurrentRow();
    // not when the folder is read again.
    void fileSelected(const QString &name);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill(bool keepCurrent);

    QString m_path;
    QString m_pattern = QStringLiteral("*");
    FolderWatch *m_watch;
    bool m_filling = false;
};
