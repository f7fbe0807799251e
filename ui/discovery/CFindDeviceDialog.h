#pragma once

#include <QBasicTimer>
#include <memory>
#include <vector>

#include "ui/controls/TemplateDialog.h"
#include "ui/discovery/DiscoveryEngine.h"
#include "ui/discovery/DiscoveryView.h"

class AppSettings;
class CLanguage;
class CXButton;
class CXLabel;
class MessageBoxes;
class QProgressBar;
class QTableWidget;
class UserMessages;

// The device discovery window: runs a scan, lists what answers and takes the
// selected device over into the connection settings. It ends accepted after
// a take-over and also when the user closes it; only a take-over changes the
// settings (and sets their `modified`). No scan outlives the window: every
// way out stops a running one first.
class CFindDeviceDialog : public TemplateDialog, public DiscoveryView
{
    Q_OBJECT

public:
    // messages null: the window shows its own message boxes.
    CFindDeviceDialog(QWidget* parent, AppSettings& settings, const CLanguage& language,
                      UserMessages* messages = nullptr, DiscoverySettings discovery = {});
    ~CFindDeviceDialog() override;

    // Start/stop button: starts a scan with an empty list, or stops the
    // running one.
    void OnStartStop();
    // Save-and-exit button: takes the selected device over and closes.
    void OnSaveAndExit();

    // The found devices for other programs; the file is replaced whole.
    void CopyFoundDevices() const;
    bool SaveFoundDevices(const QString& path) const;

    bool Scanning() const { return engine.Scanning(); }
    std::vector<DiscoveryRow> Rows() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // DiscoveryView: what the engine shows.
    void StartScanTimer(unsigned periodMs) override;
    void StopScanTimer() override;
    void AddRow(const DiscoveryRow& row) override;
    int RowCount() const override;
    void SetProgress(int position) override;
    void SetStatus(const QString& text) override;
    void SetStartButton(const QString& text, int icon) override;

    void CreateControls();
    void FitDeviceColumn();
    void ShowListMenu(const QPoint& at);
    void AskAndSaveFoundDevices();
    bool ConfirmClose();
    DiscoveryRow Headers() const;
    QString Text(const char* key) const;

    AppSettings& settings;
    const CLanguage& language;
    std::unique_ptr<MessageBoxes> ownMessages;
    UserMessages& messages;

    QTableWidget* list = nullptr;
    CXLabel* statusLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    CXButton* startButton = nullptr;
    CXButton* saveButton = nullptr;
    QBasicTimer scanTimer;

    // Last: its destructor still reaches the view.
    DiscoveryEngine engine;
};
