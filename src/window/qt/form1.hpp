#pragma once

// Form1, the program's only window, as Qt widgets: the browsing lists, the option controls, the
// three buttons and the hidden labels that hold the launch state. It shows what the window core
// decides and forwards every control event to it.

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "window/form_face.hpp"
#include "window/qt/directory_list.hpp"
#include "window/qt/drive_list.hpp"
#include "window/qt/file_list.hpp"
#include "window/window_core.hpp"
#include "window/window_texts.hpp"

namespace corvalen::window {

class Form1 : public QWidget, public FormFace {
    Q_OBJECT
  public:
    // Builds the window on the folder that is current now, or on the folder of `song` with the
    // song selected when one is given, then runs the start-up handling. A song that can't be
    // opened is reported and the window opens as without it.
    explicit Form1(platform::Platform& platform, const std::optional<QString>& song = std::nullopt,
                   QWidget* parent = nullptr);

    std::string labelCaption(launch::Label label) const override;
    void setLabelCaption(launch::Label label, const std::string& caption) override;
    std::string selectedListName() const override;
    bool playEnabled() const override;
    void setPlayEnabled(bool enabled) override;
    int checkBoxState(launch::CheckBox box) const override;
    void setCheckBoxState(launch::CheckBox box, int state) override;

    std::vector<std::string> driveRoots() const override;
    void offerDrives(const std::vector<platform::Drive>& drives) override;
    void showDriveChosen(int index) override;
    std::filesystem::path directoryShown() const override;
    void showDirectory(const std::filesystem::path& folder) override;
    void showFiles(const std::filesystem::path& folder) override;
    void relistDirectory() override;
    void relistFiles() override;
    void selectFile(const std::string& name) override;
    void showRateChosen(launch::RateOption option) override;
    void settleOwedWorkEvery(int milliseconds) override;
    void reportFailure(const platform::PlatformError& error) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildFrame();
    void buildControls();
    void buildHiddenLabels();
    void setFocusOrder();
    void wireBrowsing();
    void wireOptions();
    void wireButtons();

    QCheckBox* checkBox(launch::CheckBox box) const;
    QRadioButton* rateOption(launch::RateOption option) const;
    QLabel* holder(launch::Label label) const;

    WindowCore core_;

    // The controls carry the names the rest of the program and its tests know them by.
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    FileList* File1 = nullptr;
    DirectoryList* Dir1 = nullptr;
    DriveList* Drive1 = nullptr;
    QCheckBox* chk8bit = nullptr;
    QCheckBox* chkBuffer = nullptr;
    QCheckBox* chkASDR = nullptr;
    QCheckBox* chkStereo = nullptr;
    QRadioButton* opt8000 = nullptr;
    QRadioButton* opt11025 = nullptr;
    QRadioButton* opt22500 = nullptr;
    QRadioButton* opt44100 = nullptr;
    QButtonGroup* rateGroup_ = nullptr;
    // Runs while a Stop or a Play is owed.
    QTimer* owedWorkTimer_ = new QTimer(this);
    QLabel* Label1 = nullptr;
    QLabel* lbl8bit = nullptr;
    QLabel* lblBuffer = nullptr;
    QLabel* lblADSR = nullptr;
    QLabel* lblStereo = nullptr;
    QLabel* lblFreq = nullptr;
    QLabel* Label3 = nullptr;
};

}  // namespace corvalen::window
