/*
 * Asks for a file name, checks it and renders the song into that file while the window stays
 * responsive. The render runs on a worker thread, and the two threads talk through three atomics:
 * cancel goes to the worker, progress and completion come back. A timer on the calling thread
 * polls them, so the worker does not touch the widgets.
 */
#include "editor/view/export_audio_command.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <thread>

#include "editor/view/export_file_dialog.h"
#include "export/audio_render.h"
#include "music/song_document.h"

namespace orv {
namespace {

constexpr int ProgressSteps = 1000;
constexpr int PollMs = 40;
constexpr int QuietMs = 400; // a quick export shows no progress at all

// Runs the job on a worker thread while the progress dialog shows how far it
// is; the dialog's Cancel (or Escape) stops the render.
AudioExportResult RenderWithProgress(QWidget* owner, AudioExportJob job, std::string& detail) {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<int> reached{0};
    job.cancel = &cancel;
    // Runs during the render and only stores a number: a fraction of 0.25 becomes step 250 of
    // 1000.
    job.progress = [&reached](double fraction) { reached = int(fraction * ProgressSteps); };
    AudioExportResult result = AudioExportResult::Cancelled;

    QProgressDialog progress(QStringLiteral("Writing the audio file..."), QStringLiteral("Cancel"),
                             0, ProgressSteps, owner);
    progress.setWindowTitle(QString::fromUtf8(ExportAudioCaption));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(QuietMs);
    // Reaching the last step must not close or reset the dialog, as the worker may still be busy;
    // `done` alone ends the wait.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, [&cancel] { cancel = true; });

    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done) {
            loop.quit();
            return;
        }
        // After a cancel the loop goes on until the worker has returned, since the worker still
        // uses the locals of this function.
        if (progress.wasCanceled())
            cancel = true;
        else
            progress.setValue(reached);
    });
    std::thread worker([&] {
        result = WriteAudioFile(job, &detail);
        // Set last, after `result` and `detail` have been written; the caller reads both only
        // after join().
        done = true;
    });
    progress.setValue(0);
    poll.start(PollMs);
    loop.exec();
    worker.join();
    return result;
}

} // namespace

void ExportAudioFile(QWidget* owner) {
    const auto chosen = AskExportFile(owner, ExportAudioCaption, "Audio files (*.wav *.flac *.ogg)",
                                      ProposedExportName(".wav"));
    if (!chosen) return;
    // The extension is added before the checks, so that "tune" asks about an existing "tune.wav".
    const std::string path = WithDefaultExtension(*chosen, ".wav");
    if (AudioFileTypeOf(path) == AudioFileType::Unknown) {
        ShowExportFailure(owner, AudioExportMessage(AudioExportResult::UnknownType));
        return;
    }
    if (QFileInfo::exists(QFile::decodeName(path.c_str())) && !ConfirmOverwrite(owner)) return;
    AudioExportJob job;
    job.schedule = SongAudioSchedule(TheSong());
    job.path = path;
    std::string detail;
    const AudioExportResult result = RenderWithProgress(owner, std::move(job), detail);
    // Only this result comes with a path and a system message. A cancelled export ends without a
    // box.
    if (result == AudioExportResult::CannotWrite)
        ShowExportFailure(owner, AudioExportMessage(result), path, detail);
    else if (result != AudioExportResult::Written && result != AudioExportResult::Cancelled)
        ShowExportFailure(owner, AudioExportMessage(result));
}

} // namespace orv
