/*
 * Registers the conversion scripts under names without the namespace; only keepObject is authored,
 * the entity and converted mark are run-time state.
 */
#include "game/frame/EntityBinding.h"

#include "game/frame/ComponentProvider.h"

BG_REGISTER_AS(Client::EntityBinding, "EntityBinding", (void)0);
BG_REGISTER_AS(Client::ConvertToEntity, "ConvertToEntity",
               t.Field("keepObject", &Client::ConvertToEntity::keepObject));
BG_REGISTER_AS(Client::ComponentProvider, "ComponentProvider", (void)0);
