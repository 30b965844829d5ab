/*
 * Hands out type ids from three independent process-wide counters, each starting at 0; a static in
 * each template keeps them.
 */
#include "ecs/TypeInfo.h"

#include <atomic>

namespace ecs::detail {
namespace {
std::atomic<int> g_componentIds{0};
std::atomic<int> g_viewIds{0};
std::atomic<int> g_objectIds{0};
}  // namespace

int NextComponentTypeId() { return g_componentIds++; }
int NextViewTypeId() { return g_viewIds++; }
int NextObjectTypeId() { return g_objectIds++; }

}  // namespace ecs::detail
