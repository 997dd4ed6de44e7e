#pragma once
#include <QListWidget>

class FolderWatch;

// The folders of the file browser: ".." and the subfolders of path().
// Double-clicking (or Enter on) an entry opens that folder. The list follows
// the folder: subfolders created, renamed or removed show without a
// Refresh; when the shown folder itself goes away, the list moves to the
// nearest folder above it that still exists. The path is the list's tooltip
// and accessible description.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Shows `folder`; false (and no change) when it is not an existing folder.
    bool setPath(const QString &folder);
    // Reads the folder again, keeping the current entry while it is listed.
    void refresh();

signals:
    // path() changed.
    void changed(const QString &path);

private:
    void fill(bool keepCurrent);
    void folderChanged();

    QString m_path;
    FolderWatch *m_watch;
};
