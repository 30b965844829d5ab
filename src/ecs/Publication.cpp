/*
 * Keeps one process-wide world pointer without owning it; publishing replaces the previous one.
 */
#include "ecs/Publication.h"

namespace ecs {
namespace {
World* g_published = nullptr;
}  // namespace

void PublishWorld(World* world) { g_published = world; }

World* PublishedWorld() { return g_published; }

}  // namespace ecs
