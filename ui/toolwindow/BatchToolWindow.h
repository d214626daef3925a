#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <type_traits>

#include "model/runs/BatchItems.h"
#include "ui/BackgroundJob.h"
#include "ui/JobGroup.h"
#include "ui/toolwindow/DroppedPaths.h"
#include "ui/toolwindow/RunEnding.h"

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class ListedPaths;
class QPlainTextEdit;
class QRadioButton;
class PartStatusBar;

// Unit names of a window's file-list block; the windows differ only in their button names. A null
// delete button or drop target leaves that piece out.
struct FileListUnits {
    const char* list = "选择列表框1";
    const char* caption = "标签1";
    const char* scanButton = "按钮align_scan";
    const char* deleteButton = "按钮align_del";
    const char* clearButton = "按钮align_clear";
    const char* tickAllRadio = "单选框1";
    const char* invertRadio = "单选框2";
    const char* dropTarget = "拖放对象1";
    const char* captionText = "Fasta files to analyze:";
    // The add-by-dialog's title and filter (Qt filter text).
    const char* dialogTitle = "Seletect files to analyse:";
    const char* dialogFilter = "*.fas (*.fa*)";
    // Paths chosen in one dialog or dropped at once are added in ascending order, case ignored.
    bool sortAdded = false;
    bool opensOnDoubleClick = true;  // a double-clicked file is opened (openItem)
    QList<int> statusWidths = {0};   // the status bar's parts; part 0 gets every status text
};

// The shape every tool window shares: a ticked list of input files filled by dialog and drop, a few
// options, a Run button and log box per task, a status bar, and a message when a run ends.
// A window derives from it, adds its task units under the list, and starts runs with startRun().
// A window with a second list of the same shape (paired inputs) adds it with addFileList(); the list
// operations below act on the first list unless given another.
class BatchToolWindow : public QWidget {
    Q_OBJECT
public:
    BatchToolWindow(QWidget* owner, const QString& title, QSize size, const FileListUnits& units = {});
    ~BatchToolWindow() override;

    QListWidget* fileList() const { return list_; }
    PartStatusBar* statusParts() const { return status_; }
    void setStatus(const QString& text);
    QString status() const;

    // List pieces; a null list is the first list. A window whose adds do more (propose an output,
    // fill a box) overrides the two adds. Dropped paths are the file system's bytes (a name need not be
    // UTF-8: ListedFile.h); addDroppedFiles takes them as text.
    virtual void addFilesByDialog(QListWidget* list = nullptr);
    virtual void addDroppedPaths(const std::vector<std::string>& paths, QListWidget* list = nullptr);
    void addDroppedFiles(const QStringList& paths, QListWidget* list = nullptr);
    void tickAll(QListWidget* list = nullptr);
    void invertTicks(QListWidget* list = nullptr);
    void clearList(QListWidget* list = nullptr);
    void deleteTicked(QListWidget* list = nullptr);
    void openItem(QListWidget* list = nullptr);
    // What opening a listed file does, for any path: shown in the file manager, then opened with its
    // registered program or, within the size limit, in the editor.
    void openPath(const std::string& path);
    // A path is listed once: adding one the list holds already (a second drop, a run's output listed
    // again) leaves its row as it is. appendPath gives the path's row.
    void appendFile(const QString& path, bool ticked, QListWidget* list = nullptr);
    QListWidgetItem* appendPath(const std::string& path, bool ticked, QListWidget* list = nullptr);
    void insertHandedFile(const std::string& path);  // ticked, at the top (or ticked where it is listed)
    BatchItems tickedItems() const;
    bool dropsPending() const;

    // Preview pieces, for windows that gave a preview box with setPreviewUnits. previewItem shows the
    // record names of a listed file (a FASTA file within the size limit; a larger one gets a note and
    // enables the Show button); showItemIds streams the current file's names into the box, whatever
    // its size. Only the newest request writes the box: an older preview or Show still reading is
    // cancelled and its text dropped, so fast selection changes never show the wrong file.
    void previewItem(int row);
    void showItemIds();
    bool previewPending() const { return jobs_.running(previewJob_); }

    // Caption blue while the option is selected or ticked, black otherwise.
    static void HighlightCheckedOption(QAbstractButton* option);
    // Recolours every option of a radio group after a click.
    static void HighlightGroup(const QList<QAbstractButton*>& options);

protected:
    // Where a window puts its task units: below the file list, above the status bar.
    QBoxLayout* taskArea() const { return taskArea_; }

    // Adds another file-list block (caption, list, buttons, radios, drop target) to the task area and
    // returns its list.
    QListWidget* addFileList(const FileListUnits& units);

    // The delete button of a list block was clicked; deletes that list's ticked items unless a window
    // deletes otherwise (paired lists delete pairs).
    virtual void deleteClicked(QListWidget* list) { deleteTicked(list); }

    // True while the window itself changes ticks (adding, dropping, tick all, invert), so a handler of
    // the list's item changes can tell the user's own clicks.
    bool ticksChangingByProgram() const { return programTicks_ > 0; }

    // A Run button's task. The button is disabled at once and enabled again when the run ends; its
    // reports go to this window (list, status, warnings as message boxes) and to the log box.
    // After a run that was not cancelled, onCompleted runs, then its ending is shown (endRun).
    struct Task {
        QAbstractButton* runButton = nullptr;
        QPlainTextEdit* log = nullptr;    // a log box: text appended as it comes
        QListWidget* logItems = nullptr;  // or a log list: one item per logged line
        std::function<void()> onCompleted;
        QListWidget* outputList = nullptr;  // where outputs are listed; null: the first list
        std::function<void(std::int64_t done, std::int64_t total)> onProgress;  // a progress bar or label
        std::function<void(const std::string&)> onDetail;  // a box showing what the run has in hand
        // The run's ending when every ticked file worked; none: the window calls endRun itself (an
        // ending that depends on the run's result) or the run has no ending of its own.
        std::optional<RunEnding> ending;
    };
    BackgroundJob* addTask(const Task& task);
    // Shows the ending of the task's last run (ShowRunEnding): its texts as given when every file of
    // the run worked, otherwise with how many failed or gave no output, and those files in its log.
    void endRun(BackgroundJob* job, const RunEnding& ending);
    // Starts the work on the task's job; false (and nothing happens) while it still runs.
    // items are the ticked rows the run works on, read when Run was pressed; files is how many files
    // its ending counts (the items when not given: a run over paths of its own gives their number).
    // With no file the run does not start: its ending says that no file is ticked (status, log, box).
    bool startRun(BackgroundJob* job, const BatchItems& items, BackgroundJob::Work work,
                  std::optional<std::size_t> files = std::nullopt);
    // The same for work that returns a value: onResult receives it on this thread after every report
    // of the run and before onCompleted.
    template <class WorkFn, class OnResult>
    requires(!std::is_arithmetic_v<OnResult>)  // not the file count of the form above
        bool startRun(BackgroundJob* job, const BatchItems& items, WorkFn work, OnResult onResult) {
        if (job->isRunning() || refusedAsNothingTicked(job, items.size())) return false;
        QAbstractButton* button = prepareRun(job, items, items.size());
        // The button is usable again before a completion message is shown.
        return job->startWithResult(std::move(work),
                                    [this, job, button, onResult = std::move(onResult)](auto&&... result) {
                                        listOutputs(job);
                                        EnableButton(button);
                                        onResult(std::forward<decltype(result)>(result)...);
                                    });
    }

    // A Run that cannot start (an external program is missing): the status and the task's log say why,
    // once for each Run pressed; nothing starts and the Run button stays usable.
    void refuseRun(BackgroundJob* job, const std::string& reason);

    // The window's background work: its tasks' jobs, drop listings and previews, and the side jobs
    // of a derived window. Declared last, so it goes first when the window closes.
    JobGroup& jobs() { return jobs_; }
    const JobGroup& jobs() const { return jobs_; }

    // The first list's preview box and Show button (may be null). Selecting a file of the first list
    // previews it from then on; a run making its files current does not.
    void setPreviewUnits(QPlainTextEdit* box, QAbstractButton* showButton);
    // Called on this thread after a preview has filled the box.
    virtual void previewShown() {}

    // Called after a drop's files have been added to the list.
    virtual void dropApplied() {}

    // Appends program text (CR LF lines) to a log box, keeping the caret at the end.
    static void AppendLog(QPlainTextEdit* log, const std::string& text);

private:
    // True when there is no file to run over; the task's ending then says so.
    bool refusedAsNothingTicked(BackgroundJob* job, std::size_t files);
    // Notes the run's rows and file count and disables its button; returns the button (null when it
    // has none).
    QAbstractButton* prepareRun(BackgroundJob* job, const BatchItems& items, std::size_t files);
    static void EnableButton(QAbstractButton* button);
    // Lists the outputs the job's run has reported and not yet listed.
    void listOutputs(BackgroundJob* job);
    QListWidget* buildListBlock(QBoxLayout* into, const FileListUnits& units);
    QListWidget* listOrFirst(QListWidget* list) const { return list ? list : list_; }
    // The row that lists the path in the list, or null.
    QListWidgetItem* listedRow(const std::string& path, QListWidget* list) const;
    void applyDropSteps(const std::vector<DropStep>& steps, QListWidget* list);
    // "Info: Files contained = N" in the status, after files were added by a drop or the dialog.
    void showFileCount(QListWidget* list);

    QListWidget* list_ = nullptr;
    QHash<QListWidget*, FileListUnits> listUnits_;  // what each list block was built with
    QHash<QListWidget*, ListedPaths*> listedPaths_;  // each list's paths, kept with it (a child of the list)
    int programTicks_ = 0;
    PartStatusBar* status_ = nullptr;
    QBoxLayout* taskArea_ = nullptr;
    struct TaskState {
        BackgroundJob* job = nullptr;
        QAbstractButton* runButton = nullptr;
        QPlainTextEdit* log = nullptr;
        QListWidget* logItems = nullptr;
        std::size_t files = 0;                   // the files of the last run, for its ending
        QHash<int, QPersistentModelIndex> rows;  // the run's rows as they were when it started
        // Outputs reported but not listed yet, and since when the last ones were listed: adding rows
        // makes the list lay out every row again, so a run lists its outputs less often the longer the
        // list is (never more list work per second than a short list costs).
        QListWidget* outputList = nullptr;
        std::vector<std::string> pendingOutputs;
        QElapsedTimer sinceListed;
    };
    void listOutputs(TaskState& state);
    static void WriteLog(const TaskState& task, const std::string& text);
    std::list<TaskState> tasks_;
    bool runMovesCurrent_ = false;
    QPlainTextEdit* previewBox_ = nullptr;
    QAbstractButton* showButton_ = nullptr;
    int previewRequest_ = 0;  // the newest preview or Show; older ones may not touch the box
    int previewJob_ = 0;
    int dropsListing_ = 0;  // drops whose folder listings have not been applied yet
    JobGroup jobs_{this};   // declared last: goes first, and nothing of it reaches the window after
};
