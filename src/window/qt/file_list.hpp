#pragma once

// File1: the files of its path whose names match its pattern, sorted by name, one of them
// selectable. It watches its folder on disk while it shows it and says when a burst of
// changes there has settled (the window core then has both lists read it again), and says
// when a listing found nothing, which is how a folder that has gone lists.

#include <QListView>
#include <QPersistentModelIndex>
#include <QTimer>

#include "window/qt/file_name_model.hpp"
#include "window/qt/folder_scanner.hpp"

namespace corvalen::window {

class FileList : public QListView {
    Q_OBJECT
  public:
    explicit FileList(const QString& patternList, QWidget* parent = nullptr);

    // The folder whose files are shown.
    QString path() const { return path_; }
    // Shows the files of `folder`; the selection is cleared.
    void setPath(const QString& folder);
    // Reads the path's files again (they changed on disk), keeping the selection and the view
    // when the file chosen is still there.
    void relist();
    // Selects `name` when the listing of the path now on its way lands, as a click on it
    // would; another path or a listing without the name leaves nothing selected.
    void selectWhenListed(const QString& name);
    // The selected name, empty when none is selected.
    QString selectedName() const;
    // The names now shown, in order.
    const QStringList& names() const { return model_.names(); }
    // How the tooltips' tags are read (a test's slow file system).
    void readDetailsWith(SongDetailsReader::Read read) { model_.readDetailsWith(std::move(read)); }

  signals:
    // A listing of the path has landed in the list.
    void listed();
    // A listing of `folder` found nothing: it may have gone (deleted, or its drive taken away).
    void listedEmpty(const QString& folder);
    // A listing of `folder` landed without `name`, which selectWhenListed asked for.
    void choiceNotListed(const QString& folder, const QString& name);
    // Entries of `folder`, the path, came or went on disk, and the changes have settled.
    void changedOnDisk(const QString& folder);

  protected:
    bool viewportEvent(QEvent* event) override;

  private:
    void showListing(const QString& folder, const FolderListing& listing);
    // Shows the whole tooltip in place of the name alone once the tag has been read, if the
    // pointer still rests where that tooltip was shown.
    void showArrivedDetails();

    QString path_;
    QString pendingChoice_;
    FileNameModel model_;
    FolderScanner scanner_;
    QTimer rescanDelay_;
    // The tooltip shown last: for which name, where, and its text.
    QPersistentModelIndex tipIndex_;
    QPoint tipAt_;
    QString tipText_;
};

}  // namespace corvalen::window
