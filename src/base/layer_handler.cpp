#include "base/layer_handler.h"

// Out of line, so that the class has one home for its virtual table.
CLayerHandler::~CLayerHandler() = default;
