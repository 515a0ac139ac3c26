// The wait and progress windows of long tasks on the interface thread: a passive wait window with a text,
// and a progress window with a title, a stage line, one or two painted bars, an Abort button and a logo.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

// The logo: a background and three frames drawn in turn, repainted at most every 100 ms.
class TwaitLogo : public QWidget {
    Q_OBJECT
public:
    explicit TwaitLogo(QWidget* parent);
    QWidget* logoBox = nullptr;
    std::uint32_t FrameCounter = 0;
    // The next frame (the counter grows by one); painted when 100 ms have passed since the last paint.
    void NextFrame();
public slots:
    void logoBoxClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void logoBoxPaint();
    QElapsedTimer sincePaint;
};

// A bar drawn by hand: a sunken frame and a hatched fill for the percentage kept in its tag (-1: none).
class TbarBox : public QWidget {
    Q_OBJECT
public:
    explicit TbarBox(QWidget* parent);
    int Tag = -1;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TPassiveWait : public QWidget {
    Q_OBJECT
public:
    TPassiveWait();
    QLabel* Panel1 = nullptr;
};

class TpWait : public QWidget {
    Q_OBJECT
public:
    explicit TpWait(QWidget* parent);
    QLabel* Title = nullptr;
    QLabel* Subtitle = nullptr;
    QProgressBar* ProgressBar = nullptr; // hidden; its bounds are Progress1's
    QWidget* indicator = nullptr;        // hidden
    QPushButton* AbortButton = nullptr;
    QProgressBar* SubProgress = nullptr; // hidden; its bounds are subProgress1's
    QLabel* BugLabel = nullptr;
    TbarBox* subProgress1 = nullptr;
    TbarBox* Progress1 = nullptr;
    TwaitLogo* Logo = nullptr;
    int StageCount = 0;
    int StageIndex = 0;
    bool Aborted = false;
    int StageCalls = 0; // ProgressStage calls since StartProgress

    void Tick();
public slots:
    void AbortButtonClick();

protected:
    void FormResize();
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void closeEvent(QCloseEvent*) override;
};

// The task's side. The progress calls return true while the task may go on (true as well when no progress
// window exists); each runs the pending interface events, so a key or the Abort button is seen at once.
// A negative stage count means "with the parent window"; a count above 0 ignores it.
void StartProgress(QWidget* parent, const std::string& title, int stageCount);
bool ProgressStage(const std::string& text);
bool ProgressPercent(double percent);
bool ProgressFraction(double done, double total);
bool ProgressTick();
// Closes the passive wait window when there is one, else the progress window; every wait cursor is undone.
void CloseWait();
void ShowPassiveWait(const std::string& text);

// The present windows (null when none), for the main window and tests.
TpWait* ProgressWindow();
TPassiveWait* PassiveWaitWindow();
