#pragma once
#include <QComboBox>

// The drives of the file browser: the roots of the mounted file systems,
// "/" first.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget *parent = nullptr);

    QString drive() const;
    // Selects a listed drive; false (and no change) for one not listed.
    bool setDrive(const QString &root);
    // Reads the mounted file systems again, keeping the chosen drive.
    void refresh();

    // The root of the file system that holds `path`.
    static QString driveOf(const QString &path);
    static QStringList mountedRoots();

signals:
    // The chosen drive changed, by the user or by setDrive().
    void changed(const QString &root);

private:
    bool m_filling = false;
};
