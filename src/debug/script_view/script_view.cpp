// The Script View window: the running script with the cursor on the running line, its edit
// menus and its status line.
#include "debug/script_view/script_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <memory>

#include "base/files/file_access.h"
#include "debug/debug_main_links.h"
#include "debug/debug_system.h"
#include "debug/debug_window_place.h"
#include "kit/clipboard.h"
#include "kit/imgui_items.h"
#include "settings/default_settings.h"

namespace {

int ScenarioEncodeType() {
  return g_defaultSettings ? g_defaultSettings->systemDesign.scenarioEncodeType : 0;
}

// The C-style colouring with the script's keywords and command names added.
KitTextLanguage ScriptLanguage() {
  KitTextLanguage language = KitTextLanguage::CStyle();
  if (g_debugMain.scriptViewNames) {
    for (const auto& entry : *g_debugMain.scriptViewNames) language.keywords.insert(entry.first);
  }
  if (g_debugMain.commandNames) {
    for (const auto& entry : *g_debugMain.commandNames) {
      language.identifiers[entry.first] = "Built-in function";
    }
  }
  return language;
}

// A menu item noted for tests under its label.
bool NotedMenuItem(const char* label, const char* shortcut = nullptr, bool selected = false,
                   bool enabled = true) {
  const bool chosen = ImGui::MenuItem(label, shortcut, selected, enabled);
  KitImGuiNoteItem(label);
  return chosen;
}

void FileMenu(DebugScriptView& view) {
  if (!ImGui::BeginMenu("ファイル")) {
    KitImGuiNoteItem("ファイル");
    return;
  }
  if (NotedMenuItem("保存")) {
    SaveScriptViewText(view.shownFile, view.editor.GetText(), ScenarioEncodeType());
  }
  ImGui::EndMenu();
}

void EditMenu(KitTextEditor& editor) {
  if (!ImGui::BeginMenu("編集")) {
    KitImGuiNoteItem("編集");
    return;
  }
  const bool readOnly = editor.IsReadOnly();
  if (NotedMenuItem("読み取り専用", nullptr, readOnly)) editor.SetReadOnly(!readOnly);
  ImGui::Separator();
  if (NotedMenuItem("取り消し", "ALT-Backspace", false, !readOnly && editor.CanUndo())) {
    editor.Undo();
  }
  if (NotedMenuItem("やり直し", "Ctrl-Y", false, !readOnly && editor.CanRedo())) editor.Redo();
  ImGui::Separator();
  if (NotedMenuItem("コピー", "Ctrl-C", false, editor.HasSelection())) editor.Copy();
  if (NotedMenuItem("切り取り", "Ctrl-X", false, !readOnly && editor.HasSelection())) editor.Cut();
  if (NotedMenuItem("削除", "Del", false, !readOnly && editor.HasSelection())) editor.Delete();
  if (NotedMenuItem("貼り付け", "Ctrl-V", false, !readOnly && KitClipboardHasText())) {
    editor.Paste();
  }
  ImGui::Separator();
  if (NotedMenuItem("全選択")) {
    editor.SetSelection(KitTextPosition{0, 0}, KitTextPosition{editor.GetTotalLines(), 0});
  }
  ImGui::EndMenu();
}

void ViewMenu(KitTextEditor& editor) {
  if (!ImGui::BeginMenu("表示")) {
    KitImGuiNoteItem("表示");
    return;
  }
  if (NotedMenuItem("ダークカラー")) editor.SetPalette(KitTextPalette::Dark());
  if (NotedMenuItem("ライトカラー")) editor.SetPalette(KitTextPalette::Light());
  if (NotedMenuItem("レトロカラー")) editor.SetPalette(KitTextPalette::RetroBlue());
  ImGui::EndMenu();
}

// Loads the running file when the script has moved to another one, and puts the cursor on the
// running line when that has changed.
void FollowRunningScript(DebugScriptView& view) {
  const ScriptLocation* running = g_debugMain.currentLineInfo;
  if (!running) return;
  if (running->file != view.shownFile) {
    // A file that cannot be read is not asked for again until the running file changes.
    view.shownFile = running->file;
    CFile file;
    if (!file.Read(view.shownFile)) {
      view.editor.SetText(ScriptViewTextOfFile(
          view.shownFile, std::string_view(file.data, static_cast<size_t>(file.size)),
          ScenarioEncodeType()));
      view.shownLine = 0;
    }
  }
  if (running->line != view.shownLine) {
    view.shownLine = running->line;
    const KitTextPosition cursor = view.editor.GetCursorPosition();
    if (cursor.line != view.shownLine || cursor.column != 0) {
      view.editor.SetCursorPosition(KitTextPosition{view.shownLine, 0});
      view.editor.EnsureCursorVisible();
    }
  }
}

// Called inside the Script View window after the editor: the editor's child region is the
// window ImGui gives the keyboard.
bool EditorHasFocus() {
  const ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImGuiWindow* focused = ImGui::GetCurrentContext()->NavWindow;
  return focused && focused != window && focused->ParentWindow == window &&
         (focused->Flags & ImGuiWindowFlags_ChildWindow) != 0;
}

}  // namespace

void CDebugSystem::DrawScriptView() {
  if (scriptView) scriptView->typing = false;
  if (!scriptViewOpen) return;
  if (!scriptView) scriptView = std::make_unique<DebugScriptView>();
  DebugScriptView& view = *scriptView;
  KitTextEditor& editor = view.editor;
  if (!view.languageSet) {
    editor.SetLanguageDefinition(ScriptLanguage());
    view.languageSet = true;
  }
  FollowRunningScript(view);
  const KitTextPosition cursor = editor.GetCursorPosition();

  if (windowPlacer.Begin(DebugWindowSlot::kScriptView, "Script View", nullptr,
                         ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_MenuBar)) {
    if (ImGui::BeginMenuBar()) {
      FileMenu(view);
      EditMenu(editor);
      ViewMenu(editor);
      ImGui::EndMenuBar();
    }
    ImGui::Text("%6d/%-6d %6d lines  | %s | %s | %s ", cursor.line + 1, cursor.column + 1,
                editor.GetTotalLines(), editor.IsOverwrite() ? "上書き" : "挿入",
                !editor.IsReadOnly() && editor.CanUndo() ? "*" : " ", view.shownFile.c_str());
    editor.Render("TextEditor");
    KitImGuiNoteItem("TextEditor");
    view.typing = EditorHasFocus();
  }
  ImGui::End();
}
