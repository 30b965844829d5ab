// Everything a system or a scene script needs from the ECS framework.
#pragma once

#include "ecs/Entity.h"
#include "ecs/Publication.h"
#include "ecs/Query.h"
#include "ecs/System.h"
#include "ecs/Systems.h"
#include "ecs/World.h"
