// CPage4avi: the wizard's "Add movies" page. It keeps the project's movie files and
// how the show plays movies (delay, transition time, resizing, random position,
// shuffle, muted music and the background behind them), and previews the selected
// movie scaled down into a fixed area, with Play, Stop and a position slider.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "editor/ui/pages/media_list_page.h"
#include "editor/ui/pages/media_preview_area.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"

class QCheckBox;
class QFrame;

namespace glowmere {

class MediaDevice;
struct MediaSize;
class MoviePreviewWindow;

class CPage4avi : public CMediaListPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 157;
    // The area the preview is fitted into.
    static constexpr int kFrameWidth = MediaPreviewArea::kWidth;
    static constexpr int kFrameHeight = MediaPreviewArea::kHeight;
    // How often the slider follows a playing movie and its end is looked for.
    static constexpr int kPlayTimerMs = 300;

    explicit CPage4avi(PageHost& host, QWidget* parent = nullptr);
    ~CPage4avi() override;

    bool OnSetActive() override;
    // Closes the preview: the movie stops, its device closes, the window hides.
    void StopPreview() override;
    // Shows the caret line's movie again.
    void RefreshPreview() override;

    // The handlers, as the controls and keys call them.
    // Plays the previewed movie, or stops it.
    void OnPlay() override;
    // Opens the caret line's movie in the preview, fitted into the frame. A file
    // that is missing or cannot be read is told about and taken out of the list;
    // one the player fails on (or could not open in time) is told about, with the
    // player's reason, and kept: the player's failure says nothing for certain
    // about the file (a process limit, a library that cannot be loaded).
    void OnAviPreview();
    // Asks for OnAviPreview once the events waiting now are handled.
    void PostAviPreview();

    // Whether the media layer opens the file as a movie: Ok, TimedOut when it could
    // not tell within its time limit, else the failure; `why` gets the reason.
    MediaResult ProbeMovie(const std::string& path, std::string& why);
    // Offers to remove every line whose file is missing or cannot be read.
    void RemoveUnplayable();
    // The movie's place in a frame of `frame`'s size: scaled down, never up, to fit
    // with its shape kept, and centred.
    static Rect FitPreview(const MediaSize& movie, const Rect& frame);

    // --- The page's copies of the document (the delay, the transition time, the
    // resizing model and the background are the base's) ---
    std::vector<std::string> m_arrMovies;
    int MovieShuffle = 1;
    int MovieRandomPosition = 1;
    int MovieMuteMusic = 0;
    // The movies stand on the pictures' background instead of their own.
    int MovieBgSameAsPicture = 1;
    // The background dialog's "Use same settings as picture" of the image type.
    int MovieBgPictureImage = 0;

    // --- For tests ---
    QCheckBox* RandomPositionCheck() const { return randomPosition_; }
    QCheckBox* ShuffleCheck() const { return shuffle_; }
    QCheckBox* MuteMusicCheck() const { return muteMusic_; }
    QFrame* PreviewFrame() const { return frame_; }
    // The preview window (null before the first preview), whether it shows, and
    // the last frame it drew.
    QWidget* PreviewWindow() const;
    bool IsPreviewShown() const;
    const CDisplayDib& PreviewBitmap() const;
    // The line shown in the preview, -1 for none.
    int MovieShown() const { return movieShown_; }
    // A preview has been asked for and is not made yet.
    bool IsPreviewPending() const { return previewPosted_ || inPreview_; }
    bool IsMoviePlaying() const;
    MediaDevice* Device() const { return device_.get(); }

  protected:
    void BuildControls() override;
    std::vector<std::string>& ListFiles() override { return m_arrMovies; }
    void ControlsReloaded() override;
    AddFilesRules AddingRules() override;
    void LoadOptions(const SaverSettings& settings) override;
    void StoreOptions(SaverSettings& settings) const override;
    void RequestPreview() override { PostAviPreview(); }
    void SelectionMoved(bool caretOnly) override;
    void UpdatePageControls(int count, int caret) override;
    void FilesChosen() override;
    void BeforeAddingFiles() override;
    void ListStaysEmpty() override { HidePreviewWindow(); }
    void BeforeRemovingLines() override;
    void LinesRemoved(bool linesLeft) override;
    void LeavingPage() override { StopPreview(); }
    bool EditBackground(MediaBackground& background) override;

  private:
    void OnPlayTimer() override;
    void OnSeek() override;
    // Ends playing and rewinds; the preview stays open.
    void StopPlayback();
    void ResetSlider();
    void HidePreviewWindow();
    void CloseDevice();
    // One attempt at the caret line: Ok when it shows, else `why` says why not.
    MediaResult OpenPreview(int line, std::string& why);
    // Tells that the player could not open `path` (`text`, then its reason `why`)
    // and that it stays.
    void NoticePlayerFailure(const std::string& path, EditorString text, const std::string& why);
    // A frame is ready on the device's thread: draw it on this one.
    void OnFrameReady();

    QCheckBox* randomPosition_ = nullptr;
    QCheckBox* shuffle_ = nullptr;
    QCheckBox* muteMusic_ = nullptr;
    QFrame* frame_ = nullptr;
    MoviePreviewWindow* preview_ = nullptr;

    std::unique_ptr<MediaDevice> device_;
    // The line last asked for, and the line the preview shows (-1 for none).
    int previewRequest_ = -1;
    int movieShown_ = -1;
    // The slider follows the playing movie.
    bool follow_ = false;
    // A frame is on its way to this thread.
    std::shared_ptr<std::atomic<bool>> frameQueued_;
    // A preview is being made (its notices wait for answers): another request
    // waits until it is done.
    bool inPreview_ = false;
    bool previewAgain_ = false;
    // A preview has been asked for and not yet begun.
    bool previewPosted_ = false;
    // The last file checked for adding ran out of time, which its notice says.
    bool checkTimedOut_ = false;
};

}  // namespace glowmere
