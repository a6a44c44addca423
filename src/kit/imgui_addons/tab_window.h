// A window body made of tabs: a row of labelled tabs with tooltips over the content of the one
// that is active, which its owner draws through one callback. It lives inside a window its owner
// begins and ends, and keeps its tabs (and which one is active) from frame to frame.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct KitTab {
  std::string label;
  std::string tooltip;
  // A modified tab shows a trailing "*" after its label.
  bool modified = false;

  // The label as the tab row shows it: the label, then "*" while modified.
  std::string ShownLabel() const;
  // True when `text` is the label, or the shown label of a modified tab (its "*" included).
  bool Matches(std::string_view text) const;
};

class KitTabWindow {
 public:
  // Draws the content of the active tab; called once per Render, only when a tab is active.
  using Content = std::function<void(const KitTab& tab)>;

  KitTabWindow();

  void SetContent(Content content);
  // Adds a tab at the end; returns its index. The first tab added becomes the active one.
  int AddTab(std::string label, std::string tooltip = {});
  // Removes a tab; the active tab stays the same tab where it still exists, else the one that
  // takes its place (or none when no tab is left). False for an index out of range.
  bool RemoveTab(int index);
  void Clear();

  int TabCount() const { return static_cast<int>(tabs_.size()); }
  // The tab at `index`, or null out of range.
  KitTab* TabAt(int index);
  const KitTab* TabAt(int index) const;
  // The index of the first tab whose label `Matches` the text, or -1.
  int FindTab(std::string_view text) const;

  // The active tab's index, or -1 while there is no tab.
  int ActiveTab() const { return active_; }
  // Makes a tab active; the tab row shows it selected from the next Render. Out of range does
  // nothing.
  void SetActiveTab(int index);

  // The whole ImGui style is set to this preset (kit/imgui_style.h) while the tab window draws,
  // and put back afterwards; -1 (the default) draws in the style in force.
  void SetStylePreset(int preset) { stylePreset_ = preset; }
  int StylePreset() const { return stylePreset_; }

  // Draws the tab row and, below it, the active tab's content in a child region that fills the
  // rest of the current window and scrolls on its own. Must be called between a window's
  // Begin and End. Returns true when the user chose another tab this frame. Each tab is noted
  // for tests by its label (kit/imgui_items.h).
  bool Render();

 private:
  std::vector<KitTab> tabs_;
  // Stable ImGui ids for the tabs, so a tab keeps its identity when its label or "*" changes.
  std::vector<unsigned> tabIds_;
  unsigned nextTabId_ = 1;
  Content content_;
  int active_ = -1;
  // A selection made by SetActiveTab that the tab row has not shown yet.
  bool selectPending_ = false;
  int stylePreset_ = -1;
};
