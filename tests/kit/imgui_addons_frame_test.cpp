// The add-ons drawn in ImGui frames: every one draws without an ImGui assertion, the tab window
// hands the active tab to its content, the editor takes clicks, keys and typed text, and ImGui's
// clipboard is the kit's.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "imgui_addons_fixture.h"
#include "kit/clipboard.h"
#include "kit/imgui_addons/file_dialog.h"
#include "kit/imgui_addons/tab_window.h"
#include "kit/imgui_addons/text_editor.h"
#include "kit/imgui_items.h"
#include "kit/imgui_style.h"

namespace {

class ImGuiAddonFrameTest : public ImGuiAddonFixture {};

TEST_F(ImGuiAddonFrameTest, EveryAddOnDrawsAFrameWithoutAnAssertion) {
  KitTabWindow tabs;
  tabs.SetStylePreset(kImGuiStyleLight);
  for (int i = 0; i < 12; ++i) tabs.AddTab("タブ" + std::to_string(i), "tip");
  tabs.SetContent([](const KitTab& tab) { ImGui::TextUnformatted(tab.label.c_str()); });
  KitTextEditor editor;
  editor.SetLanguageDefinition(KitTextLanguage::CStyle());
  std::string source;
  for (int i = 0; i < 200; ++i) source += "int v" + std::to_string(i) + " = 1; /* 日本語 */\t// x\r\n";
  editor.SetText(source);
  editor.SetSelection({3, 2}, {5, 4});
  KitFileDialog files, folders;
  KitFileDialogOptions fileOptions, folderOptions;
  folderOptions.folderMode = true;
  SetKitFileDialogIconProviders(
      [](int kind, std::string* glyph) {
        if (!glyph) return false;
        *glyph = kind == kFileKindImage ? "I" : "F";
        return true;
      },
      [](bool open, std::string* glyph) {
        if (glyph) *glyph = open ? "O" : "C";
        return glyph != nullptr;
      });

  const KitTextPalette palettes[] = {KitTextPalette::Dark(), KitTextPalette::Light(),
                                     KitTextPalette::RetroBlue()};
  for (int frame = 0; frame < 3; ++frame) {
    editor.SetPalette(palettes[frame]);
    editor.SetOverwrite(frame == 1);
    editor.EnsureCursorVisible();
    Frame([&] {
      ImGui::SetNextWindowSize(ImVec2(800, 440));
      ImGui::Begin("tabs");
      tabs.Render();
      ImGui::End();
      ImGui::SetNextWindowSize(ImVec2(800, 600));
      ImGui::Begin("Script View", nullptr, ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_HorizontalScrollbar);
      editor.Render("editor");
      ImGui::End();
      files.Show(frame == 0, fileOptions, nullptr);
      folders.Show(frame == 0, folderOptions, nullptr);
    });
  }
  SetKitFileDialogIconProviders(nullptr, nullptr);
  EXPECT_EQ(KitFileDialogFileGlyph(kFileKindImage), "");
  // The tab window put the style it drew in back.
  ImGuiStyle dark;
  ImGui::StyleColorsDark(&dark);  // the context's own default look
  EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_Text].x, dark.Colors[ImGuiCol_Text].x);
}

TEST_F(ImGuiAddonFrameTest, TabWindowDrawsTheActiveTabAndFollowsClicksAndRequests) {
  KitTabWindow tabs;
  tabs.AddTab("one", "first");
  tabs.AddTab("two");
  tabs.AddTab("three");
  std::vector<std::string> drawn;
  tabs.SetContent([&](const KitTab& tab) { drawn.push_back(tab.ShownLabel()); });
  bool changed = false;
  const auto ui = [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(600, 300));
    ImGui::Begin("w");
    changed = tabs.Render() || changed;
    ImGui::End();
  };
  Frame(ui);
  EXPECT_EQ(drawn, std::vector<std::string>{"one"});
  Frame(ui);  // the tab row is laid out from its second frame

  ASSERT_TRUE(Click("three", ui));
  EXPECT_TRUE(changed);
  EXPECT_EQ(tabs.ActiveTab(), 2);
  EXPECT_EQ(drawn.back(), "three");

  changed = false;
  tabs.SetActiveTab(1);
  tabs.TabAt(1)->modified = true;
  for (int i = 0; i < 3; ++i) Frame(ui);
  EXPECT_FALSE(changed);  // chosen by the owner, not the user
  EXPECT_EQ(tabs.ActiveTab(), 1);
  EXPECT_EQ(drawn.back(), "two*");

  // A modified tab matches its label with and without the "*".
  EXPECT_EQ(tabs.FindTab("two*"), 1);
  EXPECT_EQ(tabs.FindTab("two"), 1);
  EXPECT_EQ(tabs.FindTab("one*"), -1);
  // Removing the active tab activates the one that takes its place.
  EXPECT_TRUE(tabs.RemoveTab(1));
  Frame(ui);
  EXPECT_EQ(drawn.back(), "three");
  EXPECT_FALSE(tabs.RemoveTab(5));
}

TEST_F(ImGuiAddonFrameTest, EditorTakesClicksKeysTypedTextAndTheClipboard) {
  KitTextEditor editor;
  editor.SetText("first\nsecond");
  const auto ui = [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(600, 300));
    ImGui::Begin("w");
    editor.Render("editor");
    KitImGuiNoteItem("editor");
    ImGui::End();
  };
  Frame(ui);
  // A click in the editor gives it the keyboard.
  ASSERT_TRUE(Click("editor", ui));
  editor.SetCursorPosition({0, 5});
  ImGui::GetIO().AddInputCharactersUTF8("!語");
  Frame(ui);
  EXPECT_EQ(editor.GetText(), "first!語\nsecond");
  EXPECT_TRUE(ImGui::GetIO().WantCaptureKeyboard);

  PressKey(kKeyBackspace, ui);
  PressKey(kKeyZ, ui, true);
  EXPECT_EQ(editor.GetText(), "first!語\nsecond");
  PressKey(kKeyY, ui, true);
  EXPECT_EQ(editor.GetText(), "first!\nsecond");
  PressKey(kKeyInsert, ui);
  EXPECT_TRUE(editor.IsOverwrite());
  PressKey(kKeyHome, ui);
  PressKey(kKeyEnd, ui, false, true);
  PressKey(kKeyC, ui, true);
  EXPECT_EQ(GetKitClipboardText(), "first!");
  PressKey(kKeyDown, ui);
  PressKey(kKeyV, ui, true);
  EXPECT_EQ(editor.GetText(), "first!\nsecondfirst!");

  // ImGui's own clipboard is the kit's, both ways.
  ImGui::SetClipboardText("from imgui");
  EXPECT_EQ(GetKitClipboardText(), "from imgui");
  SetKitClipboardText("from kit");
  EXPECT_STREQ(ImGui::GetClipboardText(), "from kit");
}

}  // namespace
