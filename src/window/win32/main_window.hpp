#pragma once

// Form1 on Windows: the browsing lists, the option controls, the three buttons and the launch
// state, as user32 controls placed by the layout table at the window's own DPI. It shows what
// the window core decides and forwards every control event to it.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browsing_lists.hpp"
#include "file_tooltip.hpp"
#include "platform/platform.hpp"
#include "user32.hpp"
#include "window/form_face.hpp"
#include "window/form_layout.hpp"
#include "window/song_details_reader.hpp"
#include "window/window_core.hpp"

namespace corvalen::window::win32 {

class MainWindow : public FormFace {
  public:
    // Builds the window on the folder that is current now, or on the folder of `song`
    // (platform text) with the song selected when one is given, then runs the start-up
    // handling. A song that can't be opened is reported and the window opens as without it.
    // The window is not shown yet.
    MainWindow(platform::Platform& platform, const std::optional<std::string>& song);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the window with the focus on Play.
    void show(int showCommand);
    HWND handle() const { return window_; }
    // The control named as in the layout table.
    HWND control(std::string_view name) const;
    // The window's dots per inch, by which the layout's twips become pixels.
    int dpi() const { return dpi_; }
    // Gives the window's keyboard handling (focus moves, access keys) its look at a message
    // before it is dispatched; true when the message was used up.
    bool takeKeyboardMessage(MSG& message);

    // What the lists show now.
    std::string folderShown() const;
    const std::vector<std::string>& filesShown() const { return files_.names(); }
    // How the file list's tooltips read a song's tag (a test's slow file system).
    void readDetailsWith(SongDetailsReader::Read read);
    // How the directory list reads subfolders from the next listing on (a test's own).
    void listSubfoldersWith(SubfolderReader::List list);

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
    std::filesystem::path directoryShown() const override { return folders_.path(); }
    void showDirectory(const std::filesystem::path& folder) override;
    void showFiles(const std::filesystem::path& folder) override;
    void relistDirectory() override;
    void relistFiles() override;
    void selectFile(const std::string& name) override;
    void showRateChosen(launch::RateOption option) override;
    void settleOwedWorkEvery(int milliseconds) override;
    void reportFailure(const platform::PlatformError& error) override;

    // The command identifier of the layout table's first control; the others follow in order.
    static constexpr int kFirstControlId = 100;

  private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    static LRESULT CALLBACK folderListProcedure(HWND list, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void createControls();
    void placeControls();
    void makeFonts();
    // The height of a line of text in the window\'s font.
    int textLineHeight() const;
    int folderItemHeight() const;
    void onCommand(int id, int code);
    // Moves the focus to the next control of the focus order that can take it.
    void moveFocus(bool backwards);
    HBRUSH colourFor(HWND control, HDC dc);

    // Opens the directory list's entry at `index`, if there is one.
    void openEntry(int index);
    void followChangesOnDisk();
    // Has the file list read folders inside sets off the window's thread, and post their
    // arrival to the window.
    void attachFileList();
    // A listing of the file list's folder read off the window's thread has landed.
    void showArrivedFiles();

    WindowCore core_;
    HWND window_ = nullptr;
    int dpi_ = kStandardDpi;
    std::array<HWND, kFormControls.size()> controls_{};
    std::array<std::string, launch::kLabelControls.size()> labels_;
    HFONT font_ = nullptr;
    HBRUSH red_ = nullptr;
    HICON openFolder_ = nullptr;
    HICON closedFolder_ = nullptr;
    HICON openBox_ = nullptr;
    HICON closedBox_ = nullptr;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    DriveBox drives_;
    FolderListBox folders_;
    FileListBox files_;
    FileToolTip fileTip_;
    // Gone first: a tag read that ends later posts to a window that is going.
    std::unique_ptr<SongDetailsReader> details_;
};

// Runs the message loop until the program is asked to end; returns the exit status.
int runMessageLoop(MainWindow& window);

}  // namespace corvalen::window::win32
