#pragma once
#include <QListWidget>

// The files of the file browser: those of path() whose names match the
// pattern ("*.job;*.txt;..."), whatever their case. Hidden and special
// files are listed too.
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

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_path;
    QString m_pattern = QStringLiteral("*");
};
