// Arbitrary bytes as the text editor's document and a run of edits on it: the first two bytes
// give the length of the text, the rest are edits, each an operation byte and its arguments.
// After every edit the document must be valid UTF-8 with the cursor and the selection inside
// it; at the end undoing every step must give the text read in, redoing as many the text edited,
// and a frame of the editor must draw.
#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/clipboard.h"
#include "kit/imgui_addons/text_editor.h"
#include "kit/utf8_repair.h"

namespace {

// Fewer edits than the undo history keeps, so every step can be undone.
constexpr int kMaxEdits = 2000;

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  bool Done() const { return at >= size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  int Signed() { return static_cast<int8_t>(Byte()); }
};

// Names the failed check's line before aborting.
void CheckAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "text editor check failed at line %d\n", line);
  std::abort();
}
#define Check(condition) CheckAt((condition), __LINE__)

void CheckPosition(const KitTextModel& m, KitTextPosition p) {
  Check(p.line >= 0 && p.line < m.GetLineCount());
  Check(p.column >= 0 && p.column <= m.GetLineLength(p.line));
}

void CheckModel(const KitTextModel& m) {
  Check(m.GetLineCount() >= 1);
  CheckPosition(m, m.GetCursorPosition());
  CheckPosition(m, m.GetSelectionStart());
  CheckPosition(m, m.GetSelectionEnd());
  Check(m.GetSelectionStart() <= m.GetSelectionEnd());
  const std::string text = m.GetText();
  Check(RepairUtf8(text) == text);
}

void Edit(KitTextModel& m, Input& in) {
  const KitTextPosition p{in.Signed(), in.Signed()};
  switch (in.Byte() % 20) {
    case 0: {
      const uint32_t low = in.Byte(), middle = in.Byte(), high = in.Byte() & 0x1F;
      const char32_t c = static_cast<char32_t>(low | middle << 8 | high << 16);
      m.EnterCharacter(c);
      break;
    }
    case 1:
      m.EnterCharacter('\n');
      break;
    case 2: {
      std::string bytes;
      for (int n = in.Byte() % 16; n > 0 && !in.Done(); --n) bytes += static_cast<char>(in.Byte());
      m.InsertText(bytes);
      break;
    }
    case 3:
      m.Backspace();
      break;
    case 4:
      m.Delete();
      break;
    case 5:
      m.Copy();
      break;
    case 6:
      m.Cut();
      break;
    case 7:
      m.Paste();
      break;
    case 8:
      m.Undo(1 + in.Byte() % 3);
      break;
    case 9:
      m.Redo(1 + in.Byte() % 3);
      break;
    case 10:
      m.SetCursorPosition(p);
      break;
    case 11:
      m.SetSelection(p, {in.Signed(), in.Signed()});
      break;
    case 12:
      m.SelectAll();
      break;
    case 13:
      m.SelectWordAt(p);
      break;
    case 14:
      m.SelectTo(p);
      break;
    case 15: {
      const uint8_t how = in.Byte();
      const bool select = how & 8, word = how & 16;
      const int amount = how >> 5;
      switch (how % 8) {
        case 0: m.MoveLeft(amount, select, word); break;
        case 1: m.MoveRight(amount, select, word); break;
        case 2: m.MoveUp(amount, select); break;
        case 3: m.MoveDown(amount, select); break;
        case 4: m.MoveHome(select); break;
        case 5: m.MoveEnd(select); break;
        case 6: m.MoveTop(select); break;
        default: m.MoveBottom(select); break;
      }
      break;
    }
    case 16:
      m.SetOverwrite(!m.IsOverwrite());
      break;
    case 17:
      m.SetReadOnly(!m.IsReadOnly());
      break;
    case 18: {
      KitTextLanguage language = KitTextLanguage::CStyle();
      language.caseSensitive = in.Byte() & 1;
      m.SetLanguage(language);
      break;
    }
    default:
      SetKitClipboardText(std::string(reinterpret_cast<const char*>(in.data + in.at),
                                      std::min<size_t>(in.size - in.at, in.Byte() % 8)));
      break;
  }
}

void DrawFrame(KitTextEditor& editor) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(640.0f, 480.0f);
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(600.0f, 400.0f));
  ImGui::Begin("editor", nullptr, ImGuiWindowFlags_NoSavedSettings);
  editor.EnsureCursorVisible();
  editor.Render("text");
  ImGui::End();
  ImGui::Render();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    return true;
  }();
  (void)ready;
  // The clipboard outlives an input: emptied here, one input's copy never feeds the next's pastes,
  // which would let the text grow from run to run.
  SetKitClipboardText({});
  Input in{data, size};
  const size_t low = in.Byte(), high = in.Byte();
  const size_t length = std::min<size_t>(low | high << 8, size - in.at);
  const std::string bytes(reinterpret_cast<const char*>(data + in.at), length);
  in.at += length;

  KitTextEditor editor;
  KitTextModel& m = editor.Model();
  m.SetText(bytes);
  const std::string original = m.GetText();
  Check(original == RepairUtf8(bytes));
  CheckModel(m);
  for (int edits = 0; !in.Done() && edits < kMaxEdits; ++edits) {
    Edit(m, in);
    CheckModel(m);
  }
  for (int line = 0; line < m.GetLineCount(); ++line) {
    Check(m.GetLineClasses(line).size() == m.GetLineText(line).size());
  }
  DrawFrame(editor);

  m.SetReadOnly(false);
  const std::string edited = m.GetText();
  int undone = 0;
  for (; m.CanUndo(); ++undone) m.Undo();
  Check(m.GetText() == original);
  // Steps undone by the run itself stay undone.
  Check(m.Redo(undone) == (undone > 0));
  Check(m.GetText() == edited);
  CheckModel(m);
  return 0;
}
