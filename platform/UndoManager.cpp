#include "platform/UndoManager.hpp"

namespace kh {

UndoManager::UndoManager(RunLoop& loop)
    : loop_(loop), alive_(std::make_shared<UndoManager*>(this)) {}
UndoManager::~UndoManager() = default;
void UndoManager::registerUndoWithTarget(const void*, std::function<void()>) {}
void UndoManager::setActionName(std::string) {}
std::string UndoManager::undoActionName() const {
  return {};
}
std::string UndoManager::redoActionName() const {
  return {};
}
bool UndoManager::canUndo() const {
  return false;
}
bool UndoManager::canRedo() const {
  return false;
}
void UndoManager::undo() {}
void UndoManager::redo() {}
void UndoManager::beginUndoGrouping() {}
void UndoManager::endUndoGrouping() {}
void UndoManager::enableUndoRegistration() {}
void UndoManager::removeAllActions() {}
void UndoManager::removeAllActionsWithTarget(const void*) {}

}  // namespace kh
