/*
 * Builds one frame of a dialog's modal popup and reports whether it was shown and which answer was
 * pressed. SubmitDialogPopup picks a builder by the kind's shape; each builder centres the window,
 * begins the popup, lays out text and buttons and ends it. What must last between frames lives
 * behind the view's pointers, in the dialog manager, which carries an answer out at its next
 * update. The calls belong inside a running ImGui frame.
 */
#include "system/dialog/dialog_popups.h"

#include <imgui.h>

#include <algorithm>

#include "kit/imgui_items.h"
#include "system/dialog/dialog_kind.h"
#include "system/dialog/dialog_manager.h"
#include "system/text/language_table.h"

namespace {

constexpr float kWidth = 700.0f;
// After the indent of 100, two buttons take 400 more plus the spacing, so both fit the width of
// 700.
const ImVec2 kButtonSize(200.0f, 50.0f);
constexpr float kIndent = 100.0f;
constexpr float kGap = 10.0f;
constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar;

const std::string& Text(const DialogPopupView& view, const char* id) {
  return view.texts->Label(id, view.language);
}

// A button under a label that may be empty (a text missing from the language file): the id
// after "##" keeps it apart from the others.
bool Button(const std::string& label, const char* id, const ImVec2& size) {
  const bool pressed = ImGui::Button((label + "##" + id).c_str(), size);
  KitImGuiNoteItem(id);
  return pressed;
}

void Centre() {
  const ImGuiIO& io = ImGui::GetIO();
  // The pivot of 0.5 puts the window's middle, not its corner, at the screen's middle. It applies
  // to the next window only, so it has to come before Begin.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
}

// Opens the popup only while the view's flag is up, so an answered dialog does not reopen while it
// fades out. EndPopup is owed only when this returns true.
bool Begin(const DialogPopupView& view, const char* id, ImGuiWindowFlags flags) {
  if (*view.popupOpen && !ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
  return ImGui::BeginPopupModal(id, view.popupOpen, flags);
}

// Closing alone would not do: with the flag still up, Begin would open the popup again next frame.
// The caller still finishes its layout and calls EndPopup.
void Pressed(const DialogPopupView& view, int32_t answer, DialogPopupResult* result) {
  ImGui::CloseCurrentPopup();
  *view.popupOpen = false;
  result->answer = answer;
}

DialogPopupResult YesNo(const DialogPopupView& view, bool box) {
  DialogPopupResult result;
  const DialogKindInfo& info = DialogKindOf(view.kind);
  Centre();
  ImGui::SetNextWindowSize(ImVec2(kWidth, 0.0f), ImGuiCond_Always);
  if (!Begin(view, info.popupId, kFlags)) return result;
  // The manager stores the don't-ask choice only for a popup that was shown.
  result.shown = true;
  const std::string label =
      box ? DialogLabel(kDialogIconQuestion, Text(view, info.textId)) : *view.text;
  // Passed through "%s" so that a percent sign in the text is not read as a format.
  ImGui::TextWrapped("%s", label.c_str());
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0.0f, kGap));
  ImGui::Indent(kIndent);
  if (Button(DialogLabel(kDialogIconYes, Text(view, "yes")), "yes", kButtonSize)) {
    Pressed(view, CDialogManager::kAnswerYes, &result);
  }
  // Acts on the item just submitted, so it must directly follow the yes button; done only on
  // appearing, it leaves later keyboard or pad moves alone.
  if (ImGui::IsWindowAppearing()) ImGui::SetItemDefaultFocus();
  ImGui::SameLine();
  if (Button(DialogLabel(kDialogIconNo, Text(view, "no")), "no", kButtonSize)) {
    Pressed(view, CDialogManager::kAnswerNo, &result);
  }
  ImGui::Unindent(kIndent);
  ImGui::Dummy(ImVec2(0.0f, kGap));
  if (box) {
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));
    ImGui::TextUnformatted(*view.dontAsk ? kDialogIconTicked : kDialogIconBox);
    // Refers to the last item, so the icon is asked before the label is submitted; a click on
    // either one toggles the box.
    bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    KitImGuiNoteItem("dontask");
    ImGui::SameLine();
    ImGui::TextUnformatted(Text(view, "dontask").c_str());
    clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left) || clicked;
    ImGui::PopStyleVar();
    if (clicked) *view.dontAsk = !*view.dontAsk;
  }
  ImGui::EndPopup();
  return result;
}

DialogPopupResult TextInput(const DialogPopupView& view) {
  DialogPopupResult result;
  Centre();
  if (!Begin(view, DialogKindOf(view.kind).popupId, kFlags | ImGuiWindowFlags_AlwaysAutoResize)) {
    return result;
  }
  result.shown = true;
  ImGui::TextUnformatted(view.text->c_str());
  ImGui::Separator();
  // Keeps the field ready for typing, but not in the frame of a mouse click, where taking the
  // focus would get in the way of pressing the button.
  if (ImGui::IsWindowFocused() && !ImGui::IsAnyItemActive() &&
      !ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    // Aims at the next widget, so the input field must follow directly.
    ImGui::SetKeyboardFocusHere();
  }
  // The limit counts the terminator: 128 leaves 127 bytes of text, 200 is cut to 128, and 0
  // becomes 1, room for the terminator alone.
  const int32_t limit = std::clamp(view.inputLimit, 1, CDialogManager::kInputBufferSize);
  ImGui::InputText("##INPUT", view.inputBuffer, static_cast<size_t>(limit),
                   ImGuiInputTextFlags_CharsNoBlank);
  KitImGuiNoteItem("input");
  ImGui::SameLine();
  if (Button(Text(view, "ok"), "ok", ImVec2(0.0f, 0.0f))) {
    Pressed(view, CDialogManager::kAnswerYes, &result);
  }
  ImGui::EndPopup();
  return result;
}

// Retry and cancel travel as the ordinary yes and no answers, so the manager needs no case of its
// own for them.
DialogPopupResult RetryCancel(const DialogPopupView& view) {
  DialogPopupResult result;
  const DialogKindInfo& info = DialogKindOf(view.kind);
  Centre();
  if (!Begin(view, info.popupId, kFlags)) return result;
  result.shown = true;
  ImGui::TextUnformatted(DialogLabel(kDialogIconQuestion, Text(view, info.textId)).c_str());
  ImGui::Separator();
  if (Button(Text(view, "retry"), "retry", kButtonSize)) {
    Pressed(view, CDialogManager::kAnswerYes, &result);
  }
  if (ImGui::IsWindowAppearing()) ImGui::SetItemDefaultFocus();
  ImGui::SameLine();
  if (Button(Text(view, "cancel"), "cancel", kButtonSize)) {
    Pressed(view, CDialogManager::kAnswerNo, &result);
  }
  ImGui::EndPopup();
  return result;
}

DialogPopupResult Notice(const DialogPopupView& view) {
  DialogPopupResult result;
  Centre();
  ImGui::SetNextWindowSize(ImVec2(kWidth, 0.0f), ImGuiCond_Always);
  if (!Begin(view, DialogKindOf(view.kind).popupId, kFlags)) return result;
  result.shown = true;
  ImGui::TextWrapped("%s", DialogLabel(kDialogIconQuestion, *view.text).c_str());
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0.0f, kGap));
  ImGui::Indent(kIndent);
  const std::string& ok = Text(view, "ok");
  // Without an "ok" text in the language table the notice's only button still reads "OK".
  if (Button(DialogLabel(kDialogIconYes, ok.empty() ? "OK" : ok), "ok", kButtonSize)) {
    Pressed(view, CDialogManager::kAnswerYes, &result);
  }
  if (ImGui::IsWindowAppearing()) ImGui::SetItemDefaultFocus();
  ImGui::Unindent(kIndent);
  ImGui::EndPopup();
  return result;
}

}  // namespace

std::string DialogLabel(const char* icon, const std::string& text) {
  // No icon means no leading space either: "Save" stays "Save", while an icon "?" gives "? Save".
  if (!icon || !*icon) return text;
  return std::string(icon) + " " + text;
}

DialogPopupResult SubmitDialogPopup(const DialogPopupView& view) {
  switch (DialogKindOf(view.kind).shape) {
    case DialogShape::kYesNo:
      return YesNo(view, true);
    case DialogShape::kYesNoPlain:
      return YesNo(view, false);
    case DialogShape::kTextInput:
      return TextInput(view);
    case DialogShape::kRetryCancel:
      return RetryCancel(view);
    case DialogShape::kNotice:
      return Notice(view);
    case DialogShape::kNone:
      break;
  }
  return DialogPopupResult{};
}
