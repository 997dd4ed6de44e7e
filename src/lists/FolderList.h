#pragma once
#include <QListWidget>

// The folders of the file browser: ".." and the subfolders of path().
// Double-clicking (or Enter on) an entry opens that folder.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Shows `folder`; false (and no change) when it is not an existing folder.
    bool setPath(const QString &folder);
    void refresh();

signals:
    // path() changed.
    void changed(const QString &path);

private:
    QString m_path;
};
