/*
 * Keeps a list of tabs, draws them as an ImGui tab bar and hands the active one to a callback that
 * draws its content. The active index is held here and reconciled with ImGui's own selection in
 * Render: a change made in code is pushed to the bar through selectPending_, and a click is read
 * back from it. The tabs and their ids sit in two vectors that must grow and shrink together.
 */
#include "kit/imgui_addons/tab_window.h"

#include <imgui.h>

#include <cstdio>
#include <utility>

#include "kit/imgui_items.h"
#include "kit/imgui_style.h"

std::string KitTab::ShownLabel() const { return modified ? label + "*" : label; }

bool KitTab::Matches(std::string_view text) const {
  if (text == label) return true;
  // With label "a" and the tab modified, both "a" and "a*" match. The size test comes before
  // back(), which needs a non-empty text.
  return modified && text.size() == label.size() + 1 && text.back() == '*' &&
         text.substr(0, label.size()) == label;
}

KitTabWindow::KitTabWindow() = default;

void KitTabWindow::SetContent(Content content) { content_ = std::move(content); }

int KitTabWindow::AddTab(std::string label, std::string tooltip) {
  KitTab tab;
  tab.label = std::move(label);
  tab.tooltip = std::move(tooltip);
  tabs_.push_back(std::move(tab));
  // The counter isn't reset by Clear or RemoveTab, so a new tab doesn't inherit the ImGui state of
  // a removed one.
  tabIds_.push_back(nextTabId_++);
  if (active_ < 0) active_ = 0;
  return TabCount() - 1;
}

bool KitTabWindow::RemoveTab(int index) {
  if (index < 0 || index >= TabCount()) return false;
  tabs_.erase(tabs_.begin() + index);
  tabIds_.erase(tabIds_.begin() + index);
  if (tabs_.empty()) {
    active_ = -1;
    selectPending_ = false;
  } else if (index < active_) {
    // The same tab stays active under its new index: removing tab 0 while 2 is active makes it 1.
    --active_;
  } else if (index == active_) {
    // Removing the last of three tabs while it is active moves the choice from 2 to 1; elsewhere
    // the index stays and now names the following tab.
    if (active_ >= TabCount()) active_ = TabCount() - 1;
    // The row still has the removed tab selected; show the one that took its place.
    selectPending_ = true;
  }
  return true;
}

void KitTabWindow::Clear() {
  tabs_.clear();
  tabIds_.clear();
  active_ = -1;
  selectPending_ = false;
}

KitTab* KitTabWindow::TabAt(int index) {
  return index >= 0 && index < TabCount() ? &tabs_[static_cast<size_t>(index)] : nullptr;
}

const KitTab* KitTabWindow::TabAt(int index) const {
  return index >= 0 && index < TabCount() ? &tabs_[static_cast<size_t>(index)] : nullptr;
}

int KitTabWindow::FindTab(std::string_view text) const {
  for (int i = 0; i < TabCount(); ++i) {
    if (tabs_[static_cast<size_t>(i)].Matches(text)) return i;
  }
  return -1;
}

// The content follows in the next Render at once, even while the bar still lags behind. Render
// does not report such a change as the user's.
void KitTabWindow::SetActiveTab(int index) {
  if (index < 0 || index >= TabCount()) return;
  active_ = index;
  selectPending_ = true;
}

bool KitTabWindow::Render() {
  ImGuiStyle saved;
  const bool styled = stylePreset_ >= 0;
  if (styled) {
    // The whole style is copied because the preset may touch any part of it; it is put back at the
    // end, after the callback has drawn with it.
    saved = ImGui::GetStyle();
    ResetImGuiStyle(stylePreset_);
  }

  bool changed = false;
  // Tells apart several tab windows inside one ImGui window, which share the names used below.
  ImGui::PushID(this);
  if (ImGui::BeginTabBar("##kit_tab_row", ImGuiTabBarFlags_FittingPolicyScroll)) {
    for (int i = 0; i < TabCount(); ++i) {
      const KitTab& tab = tabs_[static_cast<size_t>(i)];
      char id[32];
      std::snprintf(id, sizeof id, "###kit_tab_%u", tabIds_[static_cast<size_t>(i)]);
      const std::string shown = tab.ShownLabel() + id;
      ImGuiTabItemFlags flags = ImGuiTabItemFlags_None;
      // ImGui applies a forced selection a frame later: keep asking until the row shows it.
      if (selectPending_ && i == active_) flags |= ImGuiTabItemFlags_SetSelected;
      const bool selected = ImGui::BeginTabItem(shown.c_str(), nullptr, flags);
      KitImGuiNoteItem(tab.label.c_str());
      if (!tab.tooltip.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tab.tooltip.c_str());
      if (selected) {
        // While a forced selection is pending, the bar may still report the old tab. Taking that
        // as a click would undo SetActiveTab, so the report just ends the wait once it names the
        // active tab.
        if (selectPending_) {
          if (i == active_) selectPending_ = false;
        } else if (i != active_) {
          active_ = i;
          changed = true;
        }
        ImGui::EndTabItem();
      }
    }
    ImGui::EndTabBar();
  }
  if (ImGui::BeginChild("##kit_tab_content", ImVec2(0.0f, 0.0f), false)) {
    // The callback may add or remove tabs: hand it a copy of the active one.
    if (active_ >= 0 && content_) {
      const KitTab tab = tabs_[static_cast<size_t>(active_)];
      content_(tab);
    }
  }
  ImGui::EndChild();
  ImGui::PopID();

  if (styled) ImGui::GetStyle() = saved;
  return changed;
}
