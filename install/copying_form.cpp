/*
 * Runs the whole installation pass once, on the copying dialog's first activation after the
 * description is loaded. RunPass copies setup.inf into the target's setup folder and takes every
 * later value from that copy. It then copies the ReadMe, opens the uninstall log, installs the
 * uninstaller and imports registry data. After that it runs the folder, file, extension and
 * program group steps through a RunContext that bundles this form, the archiver, the log and the
 * undo recorder, and it stops wherever a step reports the pass ended. The archiver's callbacks
 * send each expanded entry to the path the run chose and feed both gauges. After a requested
 * rollback, destroying the form starts the uninstaller silently on the log.
 */
#include "install/copying_form.h"

#include "compress/archive_exceptions.h"
#include "core/rounding.h"
#include "install/file_phase.h"
#include "install/gauge_values.h"
#include "install/program_group.h"
#include "install/run_context.h"
#include "install/system_registration.h"
#include "install/target_paths.h"
#include "platform/files/file_system.h"
#include "platform/files/ini_file.h"
#include "platform/process/show_command.h"
#include "platform/shell/progman.h"
#include "platform/shell/services.h"
#include "platform/toolkit/application.h"

namespace vk::install {
namespace {

using toolkit::TObject;

constexpr std::string_view kUninstallerName = "uninst-vk.exe";

// Both gauges share this layout and range from 0 to 100; only their top differs.
toolkit::TGauge* AddGauge(toolkit::TForm& form, std::string name, int top) {
  auto* gauge = form.Add<toolkit::TGauge>(std::move(name));
  gauge->SetBounds(6, top, 296, 18);
  gauge->SetMinValue(0);
  gauge->SetMaxValue(100);
  gauge->SetShowText(true);
  gauge->SetForeColor(toolkit::kColorActiveCaption);
  gauge->SetBackColor(toolkit::kColorWindow);
  toolkit::TFont font = gauge->Font();
  font.color = toolkit::kColorWhite;
  gauge->SetFont(font);
  return gauge;
}

// Every counted section gets a total of 0 before its step writes entries, so the log has one even
// if the pass stops early. The files and extensions totals are written again below once their
// steps end.
void WriteCountPlaceholder(UninstallLog& log, CountedSection section) {
  log.WriteInteger(SectionName(section), "total", 0);
}

}  // namespace

// undo_ is built with log_, and members are initialised in declaration order, so log_ must be
// declared before undo_ in the class.
Tcopying::Tcopying(const core::ProgramContext& context, core::SetupState& state,
                   const app::ProgramWindows& windows)
    : TForm("copying"),
      DdeClientConv1(context.services.Dde()),
      C(context.files),
      context_(context),
      state_(state),
      windows_(windows),
      log_(state.Files.Log),
      undo_(context.files, context.registry, log_) {
  SetBorderStyle(toolkit::TBorderStyle::kDialog);
  SetBorderIcons(0);
  SetPosition(toolkit::TPosition::kScreenCenter);
  SetClientWidth(398);
  SetClientHeight(97);

  Lbl_o = Add<toolkit::TLabel>("Lbl_o");
  Lbl_o->SetBounds(6, 7, 299, 16);
  Pr_o = AddGauge(*this, "Pr_o", 25);
  Lbl_u = Add<toolkit::TLabel>("Lbl_u");
  Lbl_u->SetBounds(6, 50, 296, 13);
  Pr_u = AddGauge(*this, "Pr_u", 65);
  Btn_exit = Add<toolkit::TBitBtn>("Btn_exit");
  Btn_exit->SetBounds(314, 59, 75, 25);
  Btn_exit->SetCancel(true);
  Btn_exit->SetModalResult(toolkit::ModalResult::kCancel);
  Btn_exit->OnClick = [this](TObject& sender) { Btn_exitClick(sender); };
  l = Add<toolkit::TListBox>("l");
  l->SetVisible(false);

  DdeClientConv1.SetLink(platform::kProgmanService, "");
  C.MakeDirectories = false;
  C.ExceptionOnFileError = false;
  C.Key = 0;
  C.OnCheckFile = [this](std::string& filepath, compress::TProcessMode mode) {
    CCheckFile(filepath, mode);
  };
  C.OnShowProgress = [this](std::int32_t& PercentageDone) { CShowProgress(PercentageDone); };

  OnCreate = [this](TObject& sender) { FormCreate(sender); };
  OnActivate = [this](TObject& sender) { FormActivate(sender); };
  OnDestroy = [this](TObject& sender) { FormDestroy(sender); };
}

void Tcopying::FormCreate(TObject&) {
  Btn_exit->SetCaption(state_.Description.Texts[11]);
  Lbl_u->SetCaption(state_.Description.Texts[18]);
}

void Tcopying::FormActivate(TObject&) {
  // The pass runs once; the activations after a nested dialog closes find
  // the flag cleared and do nothing.
  if (!state_.DescriptionLoaded) return;
  state_.DescriptionLoaded = false;
  RunPass();
}

void Tcopying::RunPass() {
  toolkit::TApplication& application = toolkit::Application();
  platform::FileSystem& files = context_.files;

  // Places the dialog two thirds of the way down the screen, plus 5: a height of 768 gives 512 + 5
  // = 517.
  SetTop(static_cast<int>(core::RoundHalfEven(2 * std::int64_t{toolkit::Screen().Height()}, 3)) + 5);
  application.ProcessMessages();
  // From here on, the abort dialog closes the log, deletes temporary files and asks for a rollback
  // instead of just ending.
  state_.RunStarted = true;

  const std::string setupFolder = state_.TargetFolder + "\\setup";
  // The undo recorder is told before each folder or file is made, so it can keep a copy or note it
  // first. Creating the folder before telling it would leave the folder unrecorded.
  undo_.SetBackupFolder(setupFolder + "\\backup");
  undo_.TemporaryFileOfTheProgram(std::string(core::kTemporaryPicture));
  undo_.BeforeCreatingFolder(setupFolder);
  files.CreateDirectories(setupFolder);
  state_.Run.CompressTmpPath = setupFolder + "\\compress.tmp";

  // From here on every value comes from the copy, not from the medium.
  const std::string copy = setupFolder + "\\setup.tmp";
  undo_.BeforeWritingFile(copy);
  files.CopyFile(state_.SourceFolder + "setup.inf", copy, platform::ExistingTarget::kReplace);
  state_.Files.DescriptionCopy = std::make_unique<platform::TIniFile>(files, copy);
  const platform::TIniFile& description = *state_.Files.DescriptionCopy;

  std::string caption = description.ReadString("software", "name", "_");
  // The default "_" tells a missing key apart from an empty name. A missing key takes the first
  // title line, and an empty result from either falls back to the fixed caption.
  if (caption == "_") caption = state_.Description.TitleLines[0];
  if (caption.empty()) caption = "velmor-kit";
  SetCaption(caption);

  CopyReadme(setupFolder);
  Lbl_o->SetCaption("uninst.exe");
  OpenLog(setupFolder);

  RunContext run{context_, state_, *this, C, log_, undo_};
  // While ExpandingUninstaller is set, CCheckFile sends every expanded entry to this path.
  state_.Run.UninstallerPath = files.GetWindowsDirectory() + "\\" + std::string(kUninstallerName);
  InstallUninstaller(run);
  state_.Run.ExpandingUninstaller = false;
  // An abort confirmed while the uninstaller was expanded has closed the
  // log; nothing may be written after it.
  if (application.Terminated()) return;
  // Once the uninstaller is done, later entries go to CurrentTargetPath.
  ImportRegistryFile(run);

  WriteCountPlaceholder(log_, CountedSection::kFiles);
  WriteCountPlaceholder(log_, CountedSection::kDirectories);
  WriteCountPlaceholder(log_, CountedSection::kExtensions);
  WriteLogIdentity(log_, description, state_);

  std::int32_t extensions = 0;
  if (!state_.Choices.RunFromMedium) {
    Lbl_o->SetCaption(state_.Description.Texts[19]);
    if (CreateFolders(run) == StepEnd::kPassEnded) return;
    Lbl_o->SetCaption(state_.Description.Texts[14]);
    // -1 means the key is absent, so there is no files step. The files total is still written from
    // FilesRecorded.
    if (description.ReadInteger("software", "medium", -1) != -1) {
      if (InstallFiles(run) == StepEnd::kPassEnded) return;
    }
    log_.WriteInteger(SectionName(CountedSection::kFiles), "total", state_.Run.FilesRecorded);
    Pr_o->SetProgress(0);
    if (RegisterExtensions(run, extensions) == StepEnd::kPassEnded) return;
    log_.WriteInteger(SectionName(CountedSection::kExtensions), "total", extensions);
    Pr_o->SetProgress(100);
    // Setting 100 and then 0 shows the step as finished and leaves the gauge empty for the next
    // step.
    Pr_o->SetProgress(0);
  } else {
    log_.WriteInteger(SectionName(CountedSection::kFiles), "total", 0);
    log_.WriteInteger(SectionName(CountedSection::kDirectories), "total", 0);
    Pr_o->SetProgress(0);
    Lbl_o->SetCaption(state_.Description.Texts[23]);
    if (RegisterExtensions(run, extensions) == StepEnd::kPassEnded) return;
    log_.WriteInteger(SectionName(CountedSection::kExtensions), "total", extensions);
    Pr_o->SetProgress(100);
    Pr_o->SetProgress(0);
    Lbl_o->SetCaption(state_.Description.Texts[22]);
    // This branch expands nothing, so no progress callback has had the chance to notice an abort;
    // it is checked here before the group step.
    if (StopCheck()) return;
  }
  if (BuildProgramGroup(run) == StepEnd::kPassEnded) return;

  // No stop check from here on: the pass runs to the completion dialog.
  RegisterSystemKeys(run);
  WriteUninstallEntry(run);
  log_.Close();

  SetCaption("");
  Pr_o->SetProgress(100);
  Pr_o->Hide();
  Lbl_o->Hide();
  Pr_u->SetProgress(100);
  Btn_exit->SetEnabled(false);
  // The completion dialog runs modally inside this activation handler, so the pass returns only
  // after it closes.
  windows_.complete->ShowModal();
}

void Tcopying::CopyReadme(const std::string& setupFolder) {
  platform::FileSystem& files = context_.files;
  const std::string name =
      state_.Files.DescriptionCopy->ReadString("velmor-kit", "readme", "no");
  const std::string target = setupFolder + "\\" + name;
  // A name that leads out of the setup folder gets no copy, and the
  // dialogs have no ReadMe to open or delete.
  if (!LiesWithin(target, setupFolder)) {
    state_.Run.ReadmePath.clear();
    return;
  }
  const std::string source = state_.SourceFolder + name;
  // Only a ReadMe that is certainly missing is left unrecorded.
  const bool missing = !files.FileExists(source) &&
                       (files.GetLastError() == platform::ERROR_FILE_NOT_FOUND ||
                        files.GetLastError() == platform::ERROR_PATH_NOT_FOUND);
  // If the source's existence cannot be ruled out, for example because access was denied, the
  // target is recorded anyway, in case the copy does write it.
  if (!missing) undo_.BeforeWritingFile(target);
  files.CopyFile(source, target, platform::ExistingTarget::kReplace);
  // Set even when the copy failed; the completion dialog checks that the file exists before it
  // offers the ReadMe.
  state_.Run.ReadmePath = target;
}

void Tcopying::OpenLog(const std::string& setupFolder) {
  platform::FileSystem& files = context_.files;
  const platform::TIniFile& description = *state_.Files.DescriptionCopy;
  const std::string path = setupFolder + "\\" + std::string(kLogFileName);
  // false means no earlier log was at this path, so the new log is written in place.
  if (!undo_.BeforeWritingFile(path)) {
    WriteLogHeader(log_, files, path, description);
    undo_.LogOpened();
    return;
  }
  // An earlier installation's log (kept as a copy just now) is not written
  // on: a rollback must never read its entries as this run's. The new log
  // is made beside it and takes its place with the copy's record in it.
  const std::string fresh = setupFolder + "\\uninst.new";
  undo_.BeforeWritingFile(fresh);
  // Only the file's creation matters here; the returned handle is released at once. A failure
  // throws with the system's error before any header is written.
  if (!files.OpenFile(fresh, platform::FileAccess::kWrite, platform::FileCreation::kCreateAlways))
    throw compress::EInOutError(files.GetLastError());
  WriteLogHeader(log_, files, fresh, description);
  undo_.LogOpened();
  // The log is closed before the move and reopened at the final path, so the move does not act on
  // an open file and later writes land in the renamed log.
  log_.Close();
  if (!files.MoveFile(fresh, path, platform::ExistingTarget::kReplace))
    throw compress::EInOutError(files.GetLastError());
  log_.Open(files, path);
}

void Tcopying::FormDestroy(TObject&) {
  if (!state_.RollbackRequested) return;
  // A run that ended before its log existed leaves no log to roll back
  // from; what it made is taken back here.
  undo_.UndoUnlogged();
  // The Windows folder is asked afresh: the run may never have got as far
  // as setting UninstallerPath.
  const std::string uninstaller =
      context_.files.GetWindowsDirectory() + "\\" + std::string(kUninstallerName);
  // The log path is built from TargetFolder for the same reason the uninstaller path is asked for
  // afresh.
  context_.services.WinExec(uninstaller + " " + state_.TargetFolder + "\\setup\\" +
                                std::string(kLogFileName) + " /silent",
                            platform::SW_HIDE);
}

void Tcopying::Btn_exitClick(TObject&) { ShowAbortDialog(); }

void Tcopying::CShowProgress(std::int32_t& PercentageDone) {
  // Entry progress fills the upper part of the step gauge, from 20 up. Each callback also adds
  // 6400 units toward the overall gauge.
  Pr_o->SetProgress(ScaledRound(80, PercentageDone, 100) + 20);
  AddProgressUnits(state_, 6400);
  Pr_u->SetProgress(OverallPercent(state_));
  toolkit::TApplication& application = toolkit::Application();
  application.ProcessMessages();
  // The expansion goes on to the end of its entry; the pass stops at its
  // next check.
  if (application.Terminated()) SetCaption(state_.Description.Texts[10]);
}

void Tcopying::CCheckFile(std::string& filepath, compress::TProcessMode) {
  // The archive's own entry name and the mode are ignored; every entry goes to the path the run
  // chose for it.
  filepath = state_.Run.ExpandingUninstaller ? state_.Run.UninstallerPath
                                             : state_.Run.CurrentTargetPath;
}

void Tcopying::SetStepText(const std::string& text) { Lbl_o->SetCaption(text); }
void Tcopying::SetStepProgress(std::int32_t percent) { Pr_o->SetProgress(percent); }
void Tcopying::SetOverallProgress(std::int32_t percent) { Pr_u->SetProgress(percent); }

bool Tcopying::StopCheck() {
  toolkit::TApplication& application = toolkit::Application();
  // Pending messages are handled first, so an abort confirmed in the dialog counts at this check.
  application.ProcessMessages();
  return application.Terminated();
}

toolkit::ModalResult Tcopying::Ask(std::string_view text, toolkit::MessageButtons buttons,
                                   toolkit::MessageIcon icon) {
  return toolkit::Application().MessageBox(text, kRunCaption, buttons, icon);
}

// The exit button is also the form's cancel button, so Escape opens this dialog as well.
void Tcopying::ShowAbortDialog() { windows_.abbruch->ShowModal(); }

}  // namespace vk::install
