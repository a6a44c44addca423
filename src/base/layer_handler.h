// A table of named objects that the main object keeps for the whole run. Nothing fills or reads
// it yet: it is created empty with the main object and goes with it.
#pragma once

#include <array>
#include <cstddef>
#include <string>

struct LayerHandlerEntry {
  void* object = nullptr;  // not owned
  std::string name;
};

inline constexpr size_t kLayerHandlerEntries = 100;

class CLayerHandler {
 public:
  CLayerHandler() = default;
  virtual ~CLayerHandler();
  CLayerHandler(const CLayerHandler&) = delete;
  CLayerHandler& operator=(const CLayerHandler&) = delete;

  std::array<LayerHandlerEntry, kLayerHandlerEntries> entries;
};
