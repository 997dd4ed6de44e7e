#pragma once
#include <QWidget>

class IPlatform;
class QLabel;

// The start-up window: borderless, outside the task bar, centred, showing
// the program's name, version and maker. Any key closes it.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(const IPlatform &platform, QWidget *parent = nullptr);

    QLabel *lblVersion() const { return m_lblVersion; }
    QLabel *copright() const { return m_copright; }
    QLabel *Compnee() const { return m_Compnee; }
    QLabel *BETALAB() const { return m_BETALAB; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *makeLabel(const char *name, const QString &text, int leftTwips, int topTwips,
                      int widthTwips, int heightTwips, int pointSize);

    const IPlatform &m_platform;
    QLabel *m_lblVersion = nullptr;
    QLabel *m_copright = nullptr;
    QLabel *m_Compnee = nullptr;
    QLabel *m_BETALAB = nullptr;
};
