#!/usr/bin/env python3
"""Writes assets/scenes/main.scene.json, the game's map, assets/models/ground.json and the templates it
owns (written at the bottom: the field and carried bricks, the wall's bricks, the coin).

The map is laid out in code because it is mostly repetition (four walls, pads, decorations).
Edit this file and run it again; the JSON it writes is what the game loads.

Map (world units, +z is up on the portrait screen, +x right):
  - the base: a 32 x 32 square inside four walls (Top z=+16, Right x=+16, Bottom z=-16, Left x=-16),
    each wall with its repair zone on the inside and its turret in the middle;
  - inside: brick fields, the ore deposit and a rock on the left and right, the sell point, a row
    of upgrade pads along the bottom wall and a turret pad inside each wall;
  - outside: the four spawn sides, 34 from the centre, facing the base; three decoration sets,
    one per location look (only the first is active).
"""

from asset_files import write


def mat(name):
    return "materials/" + name


def obj(name, pos=None, euler=None, scale=None, comps=None, children=None, id=None, tag=None, active=None):
    o = {"name": name}
    if id: o["id"] = id
    if tag: o["tag"] = tag
    if active is not None: o["active"] = active
    if pos is not None: o["position"] = [round(v, 4) for v in pos]
    if euler is not None: o["euler"] = euler
    if scale is not None: o["scale"] = scale
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o


def mesh(m, material, shadows=True):
    c = {"type": "MeshRenderer", "mesh": m, "materials": [mat(material)]}
    if not shadows:
        c["castShadows"] = False
    return c


def part(name, m, material, pos, scale, euler=None, shadows=True):
    return obj(name, pos=pos, euler=euler, scale=scale, comps=[mesh(m, material, shadows)])


def corners():
    """Stone corners that carry each wall's line on to the next wall. Without them the base is open at
    its four corners: a crowd pressing at a wall spreads sideways and walks round the wall's end, and
    the character could leave the base. They cannot be broken; only a fallen wall opens the base."""
    half = 16.0     # the walls' lines
    wall_end = 9.75  # where a wall's body ends along its line
    length = half - wall_end + 0.75  # on past the other line by half its thickness
    mid = wall_end + length / 2
    pieces = []
    for name, sx, sz in (("TopRight", 1, 1), ("BottomRight", 1, -1), ("BottomLeft", -1, -1), ("TopLeft", -1, 1)):
        pieces.append(obj(name, pos=[sx * half, 0, sz * half], children=[
            # Along the top/bottom line, then along the side line, in the corner's own frame.
            obj("AlongX", pos=[-sx * (half - mid), 0, 0], comps=[box_collider([length, 2.8, 1.2], [0, 1.4, 0])],
                children=[part("Mesh", "bevelbox", "WallStone", [0, 1.2, 0], [length, 2.4, 1.3])]),
            obj("AlongZ", pos=[0, 0, -sz * (half - mid)], comps=[box_collider([1.2, 2.8, length], [0, 1.4, 0])],
                children=[part("Mesh", "bevelbox", "WallStone", [0, 1.2, 0], [1.3, 2.4, length])]),
            part("Tower", "bevelbox", "WallStone", [0, 1.6, 0], [2.0, 3.2, 2.0]),
        ]))
    return obj("Corners", children=pieces)


def box_collider(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": list(size), "center": list(center)}
    if trigger:
        c["isTrigger"] = True
    return c


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(sprite="", color=(1, 1, 1, 1), **extra):
    c = {"type": "Image", "sprite": sprite, "color": list(color)}
    c.update(extra)
    return c


def text(t, size=56, color=(1, 1, 1, 1), align="Center", bold=True, outline=(0.1, 0.1, 0.15, 0.85)):
    return {"type": "Text", "text": t, "fontSize": size, "color": list(color), "align": align, "bold": bold,
            "outlineColor": list(outline)}


def world_label(name, t, pos, size=0.7, color=(1, 1, 1, 1)):
    """A price tag that always faces the camera."""
    return obj(name, pos=pos, euler=[60, 0, 0], comps=[
        {"type": "WorldText", "text": t, "fontSize": size, "color": list(color), "bold": True,
         "outlineColor": [0.1, 0.1, 0.15, 0.9]},
        {"type": "HudLabel"},
        {"type": "ConvertToEntity"},
        {"type": "LookAtCameraComponentProvider", "Transform": None},
    ])


def fix_label_refs(label, path):
    for c in label["components"]:
        if c["type"] == "LookAtCameraComponentProvider":
            c["Transform"] = path
    return label


# --- The character ---------------------------------------------------------------------------

def limb(name, pos, mesh_pos, mesh_scale, material, children=()):
    return obj(name, pos=pos, children=[part("Mesh", "bevelbox", material, mesh_pos, mesh_scale)] + list(children))


def full_label():
    label = fix_label_refs(world_label("FullLabel", "MAX", [0, 6.7, -0.49], size=0.6, color=(1, 0.85, 0.2, 1)),
                           "Player/FullLabel")
    label["active"] = False
    return label


def player():
    pickaxe = obj("Pickaxe", pos=[0, -0.55, 0.12], euler=[-90, 0, 0], active=False, children=[
        part("Handle", "cylinder", "Wood", [0, 0, 0.25], [0.07, 0.75, 0.07], euler=[90, 0, 0]),
        part("Head", "bevelbox", "Metal", [0, 0, 0.62], [0.55, 0.1, 0.12]),
    ])
    body = obj("Body", pos=[0, 0.82, 0], children=[
        part("Torso", "bevelbox", "Shirt", [0, 0.34, 0], [0.56, 0.68, 0.34]),
        limb("Head", [0, 0.68, 0], [0, 0.24, 0], [0.44, 0.44, 0.42], "Skin", children=[
            part("Hair", "bevelbox", "Hair", [0, 0.48, -0.02], [0.46, 0.12, 0.44]),
            part("EyeL", "box", "Pants", [-0.1, 0.28, 0.215], [0.06, 0.08, 0.02], shadows=False),
            part("EyeR", "box", "Pants", [0.1, 0.28, 0.215], [0.06, 0.08, 0.02], shadows=False),
        ]),
        limb("ArmL", [-0.37, 0.62, 0], [0, -0.28, 0], [0.18, 0.6, 0.2], "Shirt"),
        limb("ArmR", [0.37, 0.62, 0], [0, -0.28, 0], [0.18, 0.6, 0.2], "Shirt", children=[pickaxe]),
        obj("Backpack", pos=[0, 0.36, -0.27], children=[
            part("Bag", "bevelbox", "Backpack", [0, 0, 0], [0.5, 0.56, 0.2]),
        ]),
    ])
    legs = [limb("LegL", [-0.15, 0.82, 0], [0, -0.4, 0], [0.22, 0.8, 0.26], "Pants"),
            limb("LegR", [0.15, 0.82, 0], [0, -0.4, 0], [0.22, 0.8, 0.26], "Pants")]
    # Where the stack on its back, a tower, the wall or an enemy covers the character, its body and
    # legs show through in a flat light blue (the stack itself is not marked: it is what covers).
    for part_ in [body] + legs:
        part_.setdefault("components", []).append({"type": "Silhouette", "color": [0.45, 0.85, 1.0, 1.0]})
    bar = obj("HealthBar", pos=[0, 2.35, 0], euler=[60, 0, 0], active=False, comps=[
        {"type": "ConvertToEntity"},
        {"type": "LookAtCameraComponentProvider", "Transform": "Player/HealthBar"},
    ], children=[
        part("Back", "quad", "BarBack", [0, 0, 0.01], [1.1, 0.18, 1], shadows=False),
        obj("Fill", pos=[0, 0, 0], scale=[1.0, 0.12, 1], comps=[
            mesh("quad", "BarFill", shadows=False),
            {"type": "Image", "fillMethod": "Horizontal", "fillAmount": 1.0, "raycastTarget": False},
            {"type": "WorldFillBar", "width": 1.0},
        ]),
    ])
    return obj("Player", id="player", tag="Player", pos=PLAYER_START, comps=[
        {"type": "RigidBody", "useGravity": True, "mass": 1.0,
         "freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0], "direction": 1},
        {"type": "Animator", "controller": "anim/Player"},
        {"type": "ConvertToEntity"},
        {"type": "EntityBinding"},
        {"type": "PlayerMoveComponentProvider", "CurrentHealth": 10.0, "HealthImage": "Player/HealthBar/Fill",
         "HealthObject": "Player/HealthBar", "IsDead": False, "Transform": "Player", "Rigidbody": "Player",
         "Animator": "Player", "JoystickMovement": "Canvas/Joystick", "MoveSpeed": 6.0, "RotateSpeed": 12.0,
         "MiningSpeed": 1.0},
        {"type": "CooldownComponentProvider", "CooldownTime": 2.0, "CurrentValue": 2.0, "IsStop": False},
        {"type": "PlayerBackpackProvider", "Transform": "Player/Stack", "MaxBricks": BACKPACK_CAPACITY,
         "FullLabel": "Player/FullLabel"},
        {"type": "MiningBlowReceiver"},
    ], children=[body] + legs + [bar,
                 # The stack stands on the character, not on the swaying body: ten bricks are five units
                 # tall, and the body's lean while mining would swing their top by two. It starts just
                 # behind the bag (Body 0.82 + Backpack 0.36 - 0.2 up, 0.27 + 0.22 back).
                 obj("Stack", pos=[0, 0.98, -0.49]),
                 # Over a full stack, just above its top brick (placed there by the backpack's system).
                 full_label(),
                 # Where the swing lands, in front of the feet: the character faces the ore it mines.
                 obj("MiningSparks", pos=[0, 0.45, 0.85], comps=[MINING_SPARKS])])


# --- The walls -------------------------------------------------------------------------------
#
# Each wall is laid out of bricks at start (GenerateWallSystem): 5 courses of 18 bricks, one unit apart,
# every other course shifted by half a brick, 0.45 high (0.3 x offsetVector.y = 1.5), from the
# foundation's top to 2.55, between two end posts. 90 bricks make the damage easy to read from the
# camera: at 70 of 100 health 16 are out, just above 0 54 are out, at 0 all of them. Health 100 on
# every wall: ten carried bricks (the backpack's capacity) repair a wall from nothing. The top wall
# (straight ahead of the camera, its inside facing the player) is the tutorial wall. The turret stands
# on a central tower above the courses, the wall's health floating over it, so two wall-health levels (two more courses) still fit under it.

WALLS = [("WallTop", [0, 0, 16], 0), ("WallRight", [16, 0, 0], 90),
         ("WallBottom", [0, 0, -16], 180), ("WallLeft", [-16, 0, 0], 270)]
TUTORIAL_WALL = "WallTop"
# The edge arrows of the guide and of the wall pointers, in the order left, right, down, up.
EDGE_SPRITES = ["arrow_left", "arrow_right", "arrow_down", "arrow_up"]

WALL_COURSES = 5
WALL_BRICKS_PER_COURSE = 18
WALL_COURSE_STEP = 1.5  # offsetVector.y: courses 0.45 apart
WALL_BRICK = [0.96, 0.43, 0.6]  # a little under the spacing: the gaps read as mortar
WALL_BRICKS_START = [-8.75, 0.3 + WALL_BRICK[1] / 2, 0]  # centre of the first brick of course 0
WALL_MAX_HEALTH = 100
TOWER_TOP = 3.2


# The guns, balanced with the wave table (tools/make_wave_table.py models exactly this turret): 6
# damage every 0.75 s kills a wave-1 enemy (40 health) in seven shots, about 5 s, so the top turret
# and its partner together just keep up with the first wave (one every 3 s) and an unupgraded pair
# falls behind from wave 3: the first levels (+5 damage, -0.05 s a step, config/WeaponValueConfig)
# nearly double a turret, and ten of them keep pace with the health curve into the late waves.
# Range 20 reaches from the wall to the spawn line (18 out) so a turret starts on an enemy as it
# appears. The label thresholds sit at the top level of the turret upgrades (ten): 6 + 10 x 5 and
# 0.75 - 10 x 0.05.
TURRET_DAMAGE = 6
TURRET_ATTACK_SPEED = 0.75
TURRET_RANGE = 20.0
TURRET_MAX_DAMAGE = 56
TURRET_MAX_ATTACK_SPEED = 0.25
# Each turret helps the next wall clockwise while its own side is empty. The top wall, the busiest
# (the only side of waves 1-3), is helped by the left one, whose side opens last but one.
TURRET_PARTNER = {"WallTop": "WallRight", "WallRight": "WallBottom", "WallBottom": "WallLeft",
                  "WallLeft": "WallTop"}


def muzzle_flash():
    """A short burst of sparks out of the barrel, one per shot: large and opaque enough to read on a
    phone from the camera's height over the pale road and grass (a glow added to them washed out)."""
    return {"type": "ParticleEffect", "burstCount": 12, "duration": 0.05, "lifetime": [0.08, 0.16],
            "startSpeed": [2.5, 5.0], "direction": [0, 0, 1], "coneAngle": 28, "radius": 0.08,
            "startSize": [0.6, 0.9], "endSizeScale": 0.3, "startColor": [1.0, 0.85, 0.25, 1],
            "endColor": [1.0, 0.35, 0.05, 0], "gravity": [0, 0, 0], "additive": False}


def turret(wall_name):
    # The turret's entity holds the enemies spawned on its side (AllTargets) from the first wave on.
    path = "Walls/%s/Turret" % wall_name
    return obj("Turret", pos=[0, TOWER_TOP, 0], comps=[
        {"type": "ConvertToEntity"},
        {"type": "EntityBinding"},
        {"type": "WeaponRotationComponentProvider", "TowerTransform": path + "/Tower", "WallTransform": path,
         "SecondWeapon": "Walls/%s/Turret" % TURRET_PARTNER[wall_name], "MaxDistanceToAttack": TURRET_RANGE},
        {"type": "WeaponAttackComponentProvider", "BulletPrefab": "@Bullet",
         "SpawnBulletPoint": path + "/Tower/Muzzle", "BulletsParent": "Bullets",
         "FireParticle": path + "/Tower/Muzzle"},
        # Ready at once: the first enemy in range is shot as it comes.
        {"type": "CooldownComponentProvider", "CooldownTime": TURRET_ATTACK_SPEED, "CurrentValue": 0.0,
         "IsStop": False},
        {"type": "WeaponValueProvider", "Damage": TURRET_DAMAGE, "MaxDamage": TURRET_MAX_DAMAGE,
         "AttackSpeed": TURRET_ATTACK_SPEED, "MaxAttackSpeed": TURRET_MAX_ATTACK_SPEED,
         "WeaponValueConfig": "config/WeaponValueConfig"},
    ], children=[
        part("Base", "cylinder", "Turret", [0, 0.25, 0], [1.3, 0.5, 1.3]),
        obj("Tower", pos=[0, 0.6, 0], children=[
            part("Head", "bevelbox", "Turret", [0, 0.35, 0], [0.9, 0.7, 1.0]),
            part("Stripe", "box", "TurretAccent", [0, 0.35, 0.0], [0.94, 0.16, 1.04]),
            part("Barrel", "cylinder", "Metal", [0, 0.4, 0.8], [0.22, 0.9, 0.22], euler=[90, 0, 0]),
            obj("Muzzle", pos=[0, 0.4, 1.3], comps=[muzzle_flash()]),
        ]),
    ])


def billboard(name, pos, comps=(), children=(), active=None, path=None):
    """A group that faces the camera and keeps off the HUD (HudSpace fades it there)."""
    return obj(name, pos=pos, euler=[60, 0, 0], active=active, comps=list(comps) + [
        {"type": "HudLabel"},
        {"type": "ConvertToEntity"},
        {"type": "LookAtCameraComponentProvider", "Transform": path},
    ], children=list(children))


def wall(name, pos, yaw):
    # Local +z points out of the base, towards the enemies; the repair zone lies inside (-z), from the
    # wall's face 3.2 inwards, so a character standing against the wall is in it.
    path = "Walls/" + name
    posts = [part("Post" + s, "bevelbox", "WallStone", [x, 1.45, 0], [1.6, 2.9, 1.5]) for s, x in (("L", -9.6), ("R", 9.6))]
    return obj(name, pos=pos, euler=[0, yaw, 0], comps=[
        {"type": "ConvertToEntity"},
        {"type": "EntityBinding"},
        {"type": "WallGenerationComponentProvider", "MissingBrick": [], "CurrentBrick": [],
         "BrickPrefab": "@WallBrick", "FlyBrick": "@WallBrickBurst", "Parent": path + "/Bricks",
         "MainWallTransform": path, "PointerArrowIcon": "Canvas/Pointers/" + name,
         "PointerImage": "Canvas/Pointers/%s/Image" % name,
         "ColumnCount": WALL_COURSES, "BricksInRow": WALL_BRICKS_PER_COURSE, "offsetForColunm": 0.5,
         "offsetVector": [0, WALL_COURSE_STEP, 0], "CurrentOffset": [0, 0, 0], "CreateColunm": 0},
        {"type": "WallHealthComponentProvider", "UpgradeEntity": "UpgradePads/WallHealth", "WeaponEntity": path + "/Turret",
         "HealthText": path + "/HealthBadge/Label", "IconFixEffect": path + "/HealthBadge/Icon",
         "MaxHealth": WALL_MAX_HEALTH, "CurrentHealth": WALL_MAX_HEALTH, "WallCollider": path + "/Body",
         "IsTutorialWall": name == TUTORIAL_WALL},
        # Its badge pulses red under attack; fallen, its edge arrow flashes until the first repair.
        {"type": "WallAlarmView", "badge": path + "/HealthBadge", "badgeLabel": path + "/HealthBadge/Label"},
    ], children=[
        part("Foundation", "bevelbox", "WallStone", [0, 0.15, 0], [19.5, 0.3, 1.5]),
        obj("Bricks", pos=WALL_BRICKS_START),
        # The wall's solid body: enemies that touch it (tag "Wall") stop and hit the wall it belongs to.
        obj("Body", pos=[0, 1.4, 0], tag="Wall", comps=[box_collider([19.5, 2.8, 1.2])]),
        *posts,
        part("TowerBase", "bevelbox", "WallStone", [0, TOWER_TOP / 2, 0], [1.9, TOWER_TOP, 1.7]),
        turret(name),
        obj("RepairZone", pos=[0, 0, -2.2], comps=[
            box_collider([12, 2, 3.2], [0, 1, 0], trigger=True),
            {"type": "WallFixView", "sellIntervalTime": 0.6, "wallBinding": path},
        ], children=[
            part("Floor", "plane", "RepairZone", [0, 0.03, 0], [12, 1, 3.2], shadows=False),
        ]),
        # Over the wall beside the turret: in view from anywhere in the repair zone, and off the
        # turret's head and muzzle, which it hid when it stood in the middle.
        billboard("HealthBadge", [-2.8, 4.9, -0.3], path=path + "/HealthBadge", children=[
            obj("Icon", pos=[-2.4, 0, 0], active=False, children=[
                part("Sprite", "quad", "RepairIcon", [0, 0, 0], [1.4, 1.4, 1], shadows=False)]),
            obj("Label", pos=[0.3, 0, 0], comps=[
                {"type": "WorldText", "text": "%d/%d" % (WALL_MAX_HEALTH, WALL_MAX_HEALTH), "fontSize": 1.0,
                 "color": [1, 1, 1, 1], "bold": True, "outlineColor": [0.1, 0.1, 0.15, 0.9]}]),
        ]),
    ])


def wall_brick():
    """One brick of a wall; its root keeps scale 1, which the pop-in of a repaired brick grows back to."""
    return obj("WallBrick", children=[part("Mesh", "bevelbox", "Brick", [0, 0, 0], WALL_BRICK)])


def wall_brick_burst():
    """Played where a brick is knocked out: chips and dust burst from the wall and the brick tumbles out."""
    return obj("WallBrickBurst", comps=[
        {"type": "ParticleEffect", "burstCount": 14, "duration": 0.2, "lifetime": [0.35, 0.6],
         "startSpeed": [2.0, 4.0], "direction": [0, 0.6, -1], "coneAngle": 55, "radius": 0.3,
         "startSize": [0.12, 0.24], "endSizeScale": 0.3, "startColor": [0.82, 0.4, 0.27, 1],
         "endColor": [0.65, 0.6, 0.55, 0], "gravity": [0, -12, 0], "drag": 0.5},
        {"type": "KnockedBrickView", "piece": "piece", "distance": 1.4, "groundHeight": 0.2,
         "duration": 0.6},
    ], children=[obj("Piece", id="piece", children=[part("Mesh", "bevelbox", "Brick", [0, 0, 0], WALL_BRICK)])])


# --- Waves and enemies ------------------------------------------------------------------------

SIDES = ["Top", "Right", "Bottom", "Left"]  # the order of SpawnSides values


def waves():
    wave = obj("Wave", comps=[
        {"type": "ConvertToEntity"},
        {"type": "WaveComponentProvider", "CurrentWaveText": "Canvas/Wave/Label",
         "Progressbar": "Canvas/Wave/Progress/Fill", "GameIsNotStart": True, "IsFixWallTutorial": False,
         "Config": "config/MainConfigWave"},
        # Nothing spawns until the game is started (the tutorial wall repaired, or START pressed).
        # The pause between waves: long enough to sell a load or repair, short of boring; it starts
        # frozen so the first wave neither starts a pause nor skips its advance.
        {"type": "CooldownComponentProvider", "CooldownTime": 12.0, "CurrentValue": 12.0, "IsStop": True},
    ])
    spawner = obj("EnemySpawner", comps=[
        {"type": "ConvertToEntity"},
        {"type": "EnemySpawnComponentProvider",
         "WeaponsList": ["Walls/Wall%s/Turret" % s for s in SIDES],
         "SpawnPoint": ["SpawnSides/" + s for s in SIDES],
         "Enemys": ["@EnemyBase", "@EnemySmall", "@EnemyBig"], "Boss": "@EnemyBoss"},
        # The first enemy comes a second after the start is pressed at the earliest.
        {"type": "CooldownComponentProvider", "CooldownTime": 1.0, "CurrentValue": 1.0, "IsStop": False},
    ])
    container = obj("EnemyContainer", comps=[{"type": "ConvertToEntity"}, {"type": "EnemyContainerComponentProvider"}])
    return obj("Waves", children=[wave, spawner, container])


# --- Fields, ore, rock, sell point, pads --------------------------------------------------------

# Bricks. From a fresh start the character (MoveSpeed 6) fills its backpack in about 5 s on a field,
# in about 12 s at the ore (a blow a second at MiningSpeed 1, plus the walk) and in about 17 s at the
# rock, so the first batch can be sold well within a minute whichever source the player tries first.
BACKPACK_CAPACITY = 10     # one backpack is one sell batch of 10
FIELD_ROW = 4              # bricks per line (x); with FIELD_LINES, 12 per field: a full backpack and some
FIELD_LINES = 3            # lines (z); the brick-field upgrade adds one of each per level
FIELD_SPACING = 1.1        # a stroll along a line picks it clean; 7 x 6 at the top level fits the soil
FIELD_RESPAWN = 12.0       # about the time of a trip to the sell point and back: the field is full again
ROCK_INTERVAL = 1.5        # slower than mining, but the rock stands beside the sell point
ROCK_BRICK_LIFETIME = 8.0  # a rock's drop nobody took shrinks away after this long on the ground
ROCK_BRICKS_LYING = 4      # and no more than this lie at the rock at once (the oldest goes first)
BRICK_FLIGHT = 0.4         # field pickup flight (the template's value)
ORE_FLIGHT = 0.5           # mined brick flight

MINING_SPARKS = {"type": "ParticleEffect", "burstCount": 18, "lifetime": [0.3, 0.5], "startSpeed": [2.5, 4.5],
                 "direction": [0, 1, 0], "coneAngle": 70.0, "startSize": [0.2, 0.34], "endSizeScale": 0.2,
                 "startColor": [1.0, 0.92, 0.55, 1], "endColor": [1.0, 0.55, 0.2, 0], "gravity": [0, -12, 0],
                 "additive": True}


# One look for every brick: loose on a field, carried on the back, sold or laid into the wall. Its root
# sits on the brick's bottom face; half a unit tall, so a stack of them (0.5 apart) stands closed.
BRICK_MESH = obj("Mesh", pos=[0, 0.225, 0], scale=[0.6, 0.45, 0.36], comps=[mesh("bevelbox", "Brick")])


def field_brick_template():
    """A loose brick of a field: a pickup trigger a little larger than the brick, easy to brush past."""
    return obj("FieldBrick", comps=[
        box_collider([0.9, 1.0, 0.8], [0, 0.5, 0], trigger=True),
        {"type": "BrickCollision", "brickClone": "@Brick", "moveTime": BRICK_FLIGHT},
    ], children=[BRICK_MESH])


def rock_brick_template():
    """The rock's drop: a field brick that no field keeps, so it must not lie there for good when the
    character standing at the rock has no room for it."""
    brick = field_brick_template()
    brick["name"] = "RockBrick"
    brick["components"].append({"type": "LooseBrickLifetime", "lifetime": ROCK_BRICK_LIFETIME,
                                "shrinkTime": 0.4, "maxLying": ROCK_BRICKS_LYING, "spotRadius": 3.0})
    return brick


def carried_brick_template():
    """A brick on the back: no collider, so a stack never bumps into anything."""
    return obj("Brick", children=[BRICK_MESH])


# The soil under the top level's 7 x 6 bricks and their pickup triggers (0.9 x 0.8).
FIELD_SOIL = [round(6 * FIELD_SPACING + 0.9, 2), 1, round(5 * FIELD_SPACING + 0.8, 2)]


def brick_field(name, pos, path):
    return obj(name, pos=pos, comps=[
        {"type": "ConvertToEntity"},
        {"type": "EntityBinding"},
        # Bricks lie at local height -0.75 under Parent, so Parent floats 0.75 above the soil.
        {"type": "BrickSpawnComponentProvider", "BrickPrefab": "@FieldBrick", "Parent": path + "/Bricks",
         "BrickInColumn": FIELD_LINES, "BricksInRow": FIELD_ROW, "offsetX": FIELD_SPACING, "BrickPositions": []},
        {"type": "CooldownComponentProvider", "CooldownTime": FIELD_RESPAWN, "CurrentValue": FIELD_RESPAWN,
         "IsStop": False},
    ], children=[
        part("Soil", "plane", "Path", [0, 0.02, 0], FIELD_SOIL, shadows=False),
        obj("Bricks", pos=[0, 0.75, 0]),
    ])


def ore(pos):
    gems = [part("Gem%d" % i, "bevelbox", "OreGem", p, [0.45, 0.45, 0.45], euler=e)
            for i, (p, e) in enumerate([([0.6, 1.3, 0.7], [20, 30, 10]), ([-0.7, 0.9, 0.6], [0, 45, 30]),
                                        ([0.2, 1.9, -0.3], [35, 10, 0])])]
    return obj("OreDeposit", pos=pos, comps=[box_collider([2.8, 2.4, 2.6], [0, 1.2, 0])], children=[
        # The core is what a blow shakes: it stands on the ground, so its squash keeps it there.
        obj("Core", children=[
            part("Stone", "sphere", "Ore", [0, 1.0, 0], [2.8, 2.2, 2.6]),
            part("Stone2", "sphere", "Ore", [0.9, 0.6, -0.6], [1.6, 1.3, 1.5]),
            *gems,
        ]),
        obj("BrickOut", pos=[0, 1.6, 0]),
        obj("MiningZone", comps=[
            box_collider([4.6, 2, 4.4], [0, 1, 0], trigger=True),
            {"type": "OreMine", "_playerAnimator": "player", "_playerTransform": "player",
             "_oreTransform": "OreDeposit", "_pickaxe": "Player/Body/ArmR/Pickaxe"},
            {"type": "OreBricksSpawner", "_playerAnimator": "player", "_rockTransform": "OreDeposit/BrickOut",
             "_rockCoreTransform": "OreDeposit/Core", "_brickClone": "@Brick",
             "_pickaxeParticleSystem": "Player/MiningSparks", "_moveTime": ORE_FLIGHT},
        ]),
    ])


def rock(pos):
    return obj("Rock", pos=pos, comps=[box_collider([2.0, 1.6, 2.0], [0, 0.8, 0])], children=[
        part("Stone", "sphere", "Rock", [0, 0.7, 0], [2.2, 1.5, 2.0]),
        part("Chip", "bevelbox", "Brick", [0.7, 1.3, 0.4], [0.5, 0.3, 0.28], euler=[0, 20, 10]),
        obj("PickupZone", comps=[
            box_collider([3.6, 2, 3.6], [0, 1, 0], trigger=True),
            # The drop is a loose brick at the character's feet: picked up at once when there is room,
            # shrinking away after a while when there is none.
            {"type": "RockBrickCollision", "takeBrickInterval": ROCK_INTERVAL, "bickPrefab": "@RockBrick",
             "player": "player"},
        ]),
    ])


# The sell point. A batch is as big as the starting backpack, so one full backpack is one sale; the
# hand-over interval empties it in three seconds of standing still (a phone player does not want to
# wait longer), and the pay buys about one first-level upgrade per batch.
SELL_BATCH = 10
SELL_PAY = 20
SELL_INTERVAL = 0.3
# On the right, between the ore and the rock, off the paths from the start and from the ore to the
# tutorial wall (a straight walk there never bumps the table or crosses the zone), and a short walk
# from the ore for the guide's sale. Its zone at the table's left end faces the middle.
SELL_POINT = [10, 0, 1.5]
FIELD_CENTRES = [[-7.3, 0, -2.5], [-7.3, 0, 7]]
# Slots on the table top (y 0.9) for bricks of about 0.5 x 0.3 x 0.28: two rows of five along x,
# filled from the end next to the sell zone, back row first so later bricks never hide earlier ones.
SELL_SLOTS = [[-1.2 + 0.6 * (i % 5), 1.05, 0.28 - 0.56 * (i // 5)] for i in range(SELL_BATCH)]
SELL_ZONE = [-2.85, 0, 0]  # from the sell point


def sell_point(pos):
    # A market stall seen from the camera's side: a table on legs with the price board behind it and
    # the batch counter above; the character stands at its left end (the sell zone; the turret pad of the top wall lies off the right end), next to the
    # table rather than between it and the camera, so the bricks hopping over stay in view.
    slots = [obj("Slot%d" % i, pos=p) for i, p in enumerate(SELL_SLOTS)]
    counter = fix_label_refs(world_label("Counter", "0/%d" % SELL_BATCH, [0, 4.0, 0.55], size=1.2),
                             "SellPoint/Counter")
    # The price on the board faces the camera like every label, a coin before the pay and a brick after
    # the batch: "(coin) 20=10 (brick)" reads as twenty coins for ten bricks at a glance.
    price = billboard("PriceBoard", [0, 2.05, 0.45], path="SellPoint/PriceBoard", children=[
        obj("Price", comps=[{"type": "WorldText", "text": "%d=%d" % (SELL_PAY, SELL_BATCH), "fontSize": 0.8,
                             "color": [1, 0.95, 0.6, 1], "bold": True, "outlineColor": [0.1, 0.1, 0.15, 0.9]}]),
        part("CoinIcon", "cylinder", "Coin", [-1.45, 0, 0], [0.6, 0.06, 0.6], euler=[90, 0, 0], shadows=False),
        part("BrickIcon", "bevelbox", "Brick", [1.45, 0, 0], [0.62, 0.36, 0.08], shadows=False),
    ])
    legs = [part("Leg%d" % i, "bevelbox", "Wood", [x, 0.38, z], [0.16, 0.76, 0.16])
            for i, (x, z) in enumerate([(-1.42, -0.58), (1.42, -0.58), (-1.42, 0.58), (1.42, 0.58)])]
    return obj("SellPoint", pos=pos, comps=[
        box_collider([3.4, 1.0, 1.7], [0, 0.5, 0]),
        {"type": "ConvertToEntity"},
        {"type": "EntityBinding"},
        {"type": "SellPointComponentProvider", "sellPointPosition": "SellPoint/CoinsFrom", "CurrentBrick": 0,
         "MaxBricksForSale": SELL_BATCH, "MoneyForSale": SELL_PAY, "BrickCountText": "SellPoint/PriceBoard/Price",
         "SellCubes": [], "PointMove": ["SellPoint/Slots/Slot%d" % i for i in range(SELL_BATCH)]},
    ], children=[
        part("Top", "bevelbox", "SellTable", [0, 0.83, 0], [3.3, 0.14, 1.55]),
        *legs,
        part("Board", "bevelbox", "Wood", [0, 1.75, 0.8], [3.3, 1.5, 0.1]),
        obj("Slots", children=slots),
        obj("CoinsFrom", pos=[0, 1.2, 0]),
        price,
        counter,
        obj("SellZone", pos=SELL_ZONE, comps=[
            box_collider([2.2, 2, 2.6], [0, 1, 0], trigger=True),
            {"type": "SellPointCollision", "sellIntervalTime": SELL_INTERVAL, "sellBrickText": "SellPoint/Counter"},
        ], children=[part("Floor", "plane", "PadGreen", [0, 0.03, 0], [2.0, 1, 2.4], shadows=False)]),
    ])


def pad(name, pos, material, label, path, title, comps=()):
    """An upgrade pad: trigger volume, floor, the fill mask that grows while the character stands
    on it, a coin icon that jumps when it acts, its title and its price label."""
    return obj(name, pos=pos, comps=[box_collider([2.6, 2, 2.6], [0, 1, 0], trigger=True), *comps], children=[
        part("Floor", "plane", material, [0, 0.03, 0], [2.6, 1, 2.6], shadows=False),
        obj("Mask", pos=[0, 0.05, 0], scale=[2.6, 1, 2.6], comps=[
            mesh("plane", "PadFill", shadows=False),
            {"type": "Image", "fillMethod": "Horizontal", "fillAmount": 0.0, "raycastTarget": False},
            {"type": "WorldFillBar", "width": 2.6},
        ]),
        part("Icon", "bevelbox", "Coin", [0, 0.12, 0.6], [0.5, 0.12, 0.5], shadows=False),
        # The title lies beyond the pad's far edge, where the character standing on it does not hide it.
        fix_label_refs(world_label("Title", title, [0, 0.1, 1.85], size=0.75), path + "/Title"),
        fix_label_refs(world_label("Cost", label, [0, 0.3, -0.5], size=1.0), path + "/Cost"),
    ])


# The stat pads. Prices are the money of the first minutes: a batch of ten bricks pays about ten and
# a kill a couple, so the first level of every pad is one or two trips to the sell point, and each
# factor is chosen so the top level costs what a good run earns by the second location (waves 10+).
# The brick fields have only the three levels their soil holds, so they start dearer and climb
# steeply (60, 180, 540), and the kill reward doubles a level: neither is done with by wave 20.
#   (name, title, UpgradeId, first price, factor, MaxLevel, tag provider, what it upgrades, position)
STAT_PADS = [
    ("Backpack", "BAG +1", 0, 20, 1.5, 10, "PlayerMaxStackTagProvider", "player", [-8, 0, -9.5]),
    ("MiningSpeed", "MINING", 1, 20, 1.5, 6, "MiningSpeedTagProvider", "player", [-4, 0, -9.5]),
    ("MoneyPerBatch", "SELL +1", 2, 20, 1.45, 10, "TradeMoneyCountTagProvider", "SellPoint", [0, 0, -9.5]),
    ("MoneyPerKill", "KILL +1", 3, 40, 2.0, 5, "KillMoneyCountTagProvider", None, [4, 0, -9.5]),
    # The walls find this pad through their UpgradeEntity; all four grow with it.
    ("WallHealth", "WALL", 4, 20, 1.5, 8, None, None, [8, 0, -9.5]),
    # One pad beside each brick field; record k sizes field k (creation order).
    # Beside its field's inner edge, clear of the field at its top level and of the sell zone.
    ("BrickField0", "FIELD", 5, 60, 3.0, 3, "BrickZoneTagProvider", "BrickFields/BrickField[0]", [-1.6, 0, -2.5]),
    ("BrickField1", "FIELD", 6, 60, 3.0, 3, "BrickZoneTagProvider", "BrickFields/BrickField[1]", [-1.6, 0, 5.3]),
]

# The turret upgrades: per turret a damage and an attack-speed record (ids 7 .. 14, all within the
# ids a full restart clears). Damage: 6 and +5 a level, so the first level nearly doubles it;
# interval 0.75 s and -0.05 s a level (config/WeaponValueConfig), 0.25 s at the top. Ten levels at
# x1.55 a level: the last ones cost a late wave's income, so a line is not finished before wave 20.
TURRET_DAMAGE_UPGRADE = dict(first=30, factor=1.55, max_level=10)
TURRET_SPEED_UPGRADE = dict(first=40, factor=1.55, max_level=10)


def upgrade_record(upgrade_id, first, factor, max_level, target, cost_text=None, value_text=None):
    return {"type": "UpgradeComponentProvider", "UpgradeId": upgrade_id, "entityToUpgrade": target,
            "CostText": cost_text, "UpgradeValueText": value_text, "MaxLevel": max_level, "CurrentLevel": 0,
            "CurrentCost": first, "ValueForLevel": 1.0, "MultipleCost": factor}


def stat_pad(name, title, upgrade_id, first, factor, max_level, tag, target, pos):
    path = "UpgradePads/" + name
    comps = [{"type": "ConvertToEntity"}, {"type": "EntityBinding"},
             upgrade_record(upgrade_id, first, factor, max_level, target, cost_text=path + "/Cost")]
    if tag:
        comps.append({"type": tag})
    comps.append({"type": "UpgradeZoneView", "intervalUpgrade": 2.0, "upgradeMaskZone": path + "/Mask",
                  "purchaseIcon": path + "/Icon"})
    return pad(name, pos, "PadBlue", str(first), path, title, comps)


def turret_pad(i, wall_name, pos):
    path = "TurretPads/TurretPad" + wall_name[4:]
    return pad("TurretPad" + wall_name[4:], pos, "PadGold", "", path, "TURRET %d" % (i + 1), [
        {"type": "UpgradeZoneView", "intervalUpgrade": 2.0, "upgradeMaskZone": path + "/Mask",
         "purchaseIcon": path + "/Icon", "isWeaponUpgrade": True, "weaponID": i + 1,
         "AttackEntity": "TurretUpgrades/Turret%dDamage" % (i + 1),
         "SpeedEntity": "TurretUpgrades/Turret%dSpeed" % (i + 1)}])


def turret_records():
    """Two records per turret, in turret order (the window pairs them through entityToUpgrade)."""
    records = []
    for i, (wall_name, _, _) in enumerate(WALLS):
        turret = "Walls/%s/Turret" % wall_name
        for kind, tag, ids, cfg, label in (
                ("Damage", "AttackValueTagProvider", 7 + 2 * i, TURRET_DAMAGE_UPGRADE, "Damage"),
                ("Speed", "AttackSpeedValueTagProvider", 8 + 2 * i, TURRET_SPEED_UPGRADE, "AttackSpeed")):
            records.append(obj("Turret%d%s" % (i + 1, kind), comps=[
                {"type": "ConvertToEntity"}, {"type": "EntityBinding"},
                upgrade_record(ids, cfg["first"], cfg["factor"], cfg["max_level"], turret,
                               value_text="Canvas/TurretUpgrade/Window/Panel/%s/Value" % label),
                {"type": tag}]))
    return obj("TurretUpgrades", children=records)


def turret_pad_position(pos, yaw):
    """Three units inside the wall, eight along it: clear of the repair zone and the wall posts."""
    import math
    a = math.radians(yaw)
    local = (8.0, -3.0)  # (along the wall, out of the base)
    return [pos[0] + local[0] * math.cos(a) + local[1] * math.sin(a), 0,
            pos[2] - local[0] * math.sin(a) + local[1] * math.cos(a)]


# --- Decorations -----------------------------------------------------------------------------

def tree(i, pos, leaves, trunk="Wood", cone=True):
    return obj("Tree%d" % i, pos=pos, children=[
        part("Trunk", "cylinder", trunk, [0, 0.6, 0], [0.35, 1.2, 0.35]),
        part("Crown", "cone" if cone else "sphere", leaves, [0, 2.0, 0], [1.8, 2.4, 1.8]),
    ])


def cactus(i, pos):
    return obj("Cactus%d" % i, pos=pos, children=[
        part("Stem", "capsule", "Cactus", [0, 1.0, 0], [0.5, 2.0, 0.5]),
        part("Arm", "capsule", "Cactus", [0.45, 1.2, 0], [0.3, 0.9, 0.3], euler=[0, 0, 35]),
    ])


SPOTS = [(-24, -24), (-27, -12), (-25, 8), (-23, 25), (-10, 26), (11, 27), (24, 23), (27, 9), (25, -10),
         (23, -26), (8, -27), (-9, -25), (-30, 0), (30, -2), (0, 30), (2, -30)]


def decorations():
    sets = []
    sets.append(obj("Location0", children=[tree(i, [x, 0, z], "Leaves", cone=(i % 2 == 0)) for i, (x, z) in enumerate(SPOTS)]))
    sets.append(obj("Location1", active=False, children=[
        (cactus(i, [x, 0, z]) if i % 2 == 0 else part("Boulder%d" % i, "sphere", "Sand", [x, 0.5, z], [2.2, 1.2, 1.8]))
        for i, (x, z) in enumerate(SPOTS)]))
    sets.append(obj("Location2", active=False, children=[tree(i, [x, 0, z], "LeavesSnow") for i, (x, z) in enumerate(SPOTS)]))
    # The location entity: the look of the stored wave is applied at start (its ChangeLocationEvent)
    # and again at waves 10, 20, ...; green, desert and snow, told apart by the ground's colour at a
    # glance and by their silhouettes (round and pointed trees, cacti and boulders, white cones).
    return obj("Decorations", comps=[
        {"type": "ConvertToEntity"},
        {"type": "SelectLocationComponentProvider",
         "DecoretionsObjects": ["Decorations/Location%d" % i for i in range(3)],
         "Materials": [mat("Grass"), mat("GrassDesert"), mat("GrassSnow")], "LocationMeshRenderer": "Ground"},
        {"type": "ChangeLocationEventProvider"},
    ], children=sets)


# --- The interface ---------------------------------------------------------------------------

# --- The first-run guide ------------------------------------------------------------------------
# Arrow 0 over the ore (mine; again after the repair), 1 over the tutorial wall's repair zone, 2 over
# the sell zone, 3 over the first upgrade pad. High enough to clear the character and the stack. The
# guide shows whichever of the first three is where its step can be made (TutorialSingleton).

TUTORIAL_ARROWS = [("Ore", [8, 4.2, -3]), ("Wall", [0, 3.4, 13.6]),
                   ("SellPoint", [SELL_POINT[0] + SELL_ZONE[0], 4.2, SELL_POINT[2] + SELL_ZONE[2]]),
                   ("Upgrade", [-8, 3.2, -9.5])]


def tutorial_arrow(name, pos):
    """A chevron pointing down, turned to the camera like the labels, bobbing over its place: two bright
    arms with a dark rim behind them, so it reads as an arrow over grass, road and snow alike."""
    path = "Tutorial/Arrow" + name
    arms = []
    for side, x, roll in (("L", -0.42, 45), ("R", 0.42, -45)):
        arms.append(part("Rim" + side, "box", "GuideRim", [x, 0.42, 0.08], [0.62, 1.5, 0.06],
                         euler=[0, 0, roll], shadows=False))
        arms.append(part("Arm" + side, "box", "GuideArrow", [x, 0.42, 0], [0.4, 1.3, 0.1],
                         euler=[0, 0, roll], shadows=False))
    return billboard("Arrow" + name, pos, active=False, path=path,
                     comps=[{"type": "TutorialArrow", "height": 0.6, "period": 0.9}], children=arms)


def tutorial():
    return obj("Tutorial", comps=[
        {"type": "TutorialSingleton", "arrows": ["Tutorial/Arrow" + n for n, _ in TUTORIAL_ARROWS],
         # While the shown arrow is off the screen, the edge hint points the way (the wall pointers' look).
         "EdgeArrow": "Canvas/Pointers/Tutorial", "EdgeImage": "Canvas/Pointers/Tutorial/Image",
         "CameraTransform": "MainCamera", "PlayerTransform": "player",
         "EdgeSprites": EDGE_SPRITES, "MineArrow": 0, "RepairArrow": 1, "SellArrow": 2,
         "RepairHint": "Canvas/FixWallHint",
         "Pads": ["UpgradePads/" + p[0] for p in STAT_PADS]},
    ], children=[tutorial_arrow(n, p) for n, p in TUTORIAL_ARROWS])


def ui():
    joystick = obj("Joystick", comps=[
        # The lower part of the screen, 1056 units tall (0.55 of the reference screen): on a screen lying
        # on its side that is most of it, and the ring's rest place stays whole above the bottom edge.
        rect((0, 0), (1, 0), pivot=(0.5, 0.5), pos=(0, 528), size=(0, 1056)),
        image("", (1, 1, 1, 0)),
        {"type": "JoystickMovement", "joystickBackground": "Canvas/Joystick/Ring", "joystickArea": "Canvas/Joystick",
         "joystickHead": "Canvas/Joystick/Ring/Knob"},
    ], children=[
        obj("Ring", comps=[rect(pos=(0, -230), size=(330, 330)), image("joystick_ring", (1, 1, 1, 0.85), raycastTarget=False)],
            children=[obj("Knob", comps=[rect(size=(150, 150)), image("joystick_knob", (1, 1, 1, 0.95), raycastTarget=False)])]),
    ])
    # The money counter's entity: the pads and the turret window spend through it.
    money = obj("Money", comps=[rect((0, 1), pivot=(0, 1), pos=(36, -48), size=(380, 110)),
                                image("panel", (0.08, 0.10, 0.16, 0.8), raycastTarget=False),
                                {"type": "ConvertToEntity"},
                                {"type": "MoneyCounterComponentProvider", "CurrentMoneyText": "Canvas/Money/Text"},
                                {"type": "CoinAnimationView", "coinPrefab": "@Coin", "target": "Canvas/Money/Icon",
                                 "punchTarget": "Canvas/Money/Text"}], children=[
        obj("Icon", comps=[rect((0, 0.5), pivot=(0, 0.5), pos=(18, 0), size=(84, 84)), image("coin", raycastTarget=False)]),
        obj("Text", comps=[rect((0, 0), (1, 1), pivot=(0, 0.5), pos=(120, 0), size=(-130, 0)),
                           text("0", 64, (1, 0.92, 0.5, 1), align="Left")]),
    ])
    wave = obj("Wave", comps=[rect((0.5, 1), pivot=(0.5, 1), pos=(0, -48), size=(460, 150))], children=[
        obj("Label", comps=[rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, 0), size=(0, 80)), text("Wave 1", 60)]),
        obj("Progress", comps=[rect((0.5, 0), pivot=(0.5, 0), pos=(0, 10), size=(420, 44)),
                               image("bar", (0.08, 0.10, 0.16, 0.7), raycastTarget=False)], children=[
            obj("Fill", comps=[rect((0, 0), (1, 1), pos=(0, 0), size=(-10, -10)),
                               image("bar", (1.0, 0.62, 0.2, 1), fillMethod="Horizontal", fillAmount=0.0,
                                     raycastTarget=False)])]),
    ])
    # START / skip: a tab on the right edge, anchored there so its hidden place (anchored x 400) is
    # wholly off the screen; it slides in to x 0. It starts hidden: the button shows itself.
    skip = obj("SkipWaveButton", comps=[rect((1, 1), pivot=(1, 1), pos=(400, -250), size=(360, 132)),
                                        image("button", (0.30, 0.78, 0.40, 1)),
                                        {"type": "Button", "target": "Canvas/SkipWaveButton", "method": "ClickButton"},
                                        {"type": "SkipWaveSingleton", "Label": "Canvas/SkipWaveButton/Text",
                                         "startText": "START", "skipText": "SKIP"}], children=[
        obj("Text", comps=[rect((0, 0), (1, 1), size=(0, 0)), text("START", 58)])])
    # The wall tutorial's hint, under the wave bar: authored transparent, it fades in and out.
    hint = obj("FixWallHint", comps=[rect((0.5, 1), pivot=(0.5, 1), pos=(0, -300), size=(1000, 150)),
                                     text("Bring bricks to the wall\nto repair it!", 58, (1, 1, 1, 0)),
                                     {"type": "FixWallTextView", "text": "Canvas/FixWallHint"}])
    # On the money panel's dark backing: the white gear must read over the snow look's ground too.
    # 132 units: 44 CSS pixels on the narrowest phone (360 wide) and on a phone lying on its side.
    settings = obj("SettingsButton", comps=[rect((1, 1), pivot=(1, 1), pos=(-36, -48), size=(132, 132)),
                                            image("panel", (0.08, 0.10, 0.16, 0.55)),
                                            {"type": "Button", "target": "Canvas/SettingsView", "method": "OpenSettings"}],
                   children=[obj("Icon", comps=[rect(size=(96, 96)), image("gear", (1, 1, 1, 0.95), raycastTarget=False)])])
    window = lambda name, title, children=(), close_view=None, close_method="": obj(name, active=False, comps=[
        rect((0, 0), (1, 1), size=(0, 0)), image("", (0.02, 0.03, 0.06, 0.6))], children=[
        obj("Panel", comps=[rect(size=(900, 1000)), image("panel", (0.97, 0.95, 0.90, 1))], children=[
            obj("Title", comps=[rect((0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(800, 110)),
                                text(title, 72, (0.2, 0.22, 0.3, 1), outline=(0, 0, 0, 0))]),
            obj("Close", comps=[rect((1, 1), pivot=(1, 1), pos=(-30, -30), size=(132, 132)),
                                image("button", (0.9, 0.35, 0.3, 1)), {"type": "Button", "target": close_view, "method": close_method}],
                children=[obj("Text", comps=[rect((0, 0), (1, 1), size=(0, 0)), text("X", 60)])]),
            *children])])
    # The switches, one under the other: a name on the left, its state on the right.
    toggle = lambda name, label, y, method, value: obj(name, comps=[
        rect(pos=(0, y), size=(640, 132)), image("button", (0.25, 0.55, 0.95, 1)),
        {"type": "Button", "target": "Canvas/SettingsView", "method": method}], children=[
        obj("Text", comps=[rect((0, 0), (1, 1), pivot=(0, 0.5), pos=(50, 0), size=(-100, 0)),
                           text(label, 54, align="Left")]),
        obj("Value", comps=[rect((0, 0), (1, 1), pivot=(1, 0.5), pos=(-50, 0), size=(-100, 0)),
                            text(value, 54, (1, 0.92, 0.5, 1), align="Right")])])
    settings_window = window("SettingsWindow", "Settings", [
        toggle("ShadowsToggle", "Shadows", 240, "ChangeShadow", "OFF"),
        toggle("SoundToggle", "Sound", 90, "ChangeSound", "ON"),
        toggle("VibrationToggle", "Vibration", -60, "ChangeVibration", "ON"),
        # Everything from the start: wave 1, no money, no upgrades (the tutorial is not repeated).
        # It asks first (the question below).
        obj("RestartButton", comps=[rect(pos=(0, -240), size=(640, 132)), image("button", (0.9, 0.45, 0.25, 1)),
                                    {"type": "Button", "target": "Canvas/SettingsView", "method": "AskRestart"}],
            children=[obj("Text", comps=[rect((0, 0), (1, 1), size=(0, 0)), text("Restart", 54)])]),
        obj("FrameRate", comps=[rect((0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(600, 80)),
                                text("-- FPS", 44, (0.3, 0.32, 0.4, 1), outline=(0, 0, 0, 0))]),
        # The build's version, small in the bottom corner (written when the scene starts).
        obj("Version", comps=[rect((1, 0), pivot=(1, 0), pos=(-30, 14), size=(260, 44)),
                              text("", 36, (0.45, 0.47, 0.55, 1), align="Right", bold=False, outline=(0, 0, 0, 0))]),
    ], close_view="Canvas/SettingsView", close_method="CloseSettings")
    # The restart's question, over the settings window: a wipe of everything takes a second tap.
    answer = lambda name, label, x, colour, method: obj(name, comps=[
        rect((0.5, 0), pivot=(0.5, 0), pos=(x, 60), size=(320, 140)), image("button", colour),
        {"type": "Button", "target": "Canvas/SettingsView", "method": method}], children=[
        obj("Text", comps=[rect((0, 0), (1, 1), size=(0, 0)), text(label, 60)])])
    restart_question = obj("RestartQuestion", active=False, comps=[
        rect((0, 0), (1, 1), size=(0, 0)), image("", (0.02, 0.03, 0.06, 0.6))], children=[
        obj("Panel", comps=[rect(size=(860, 560)), image("panel", (0.97, 0.95, 0.90, 1))], children=[
            obj("Text", comps=[rect((0.5, 1), pivot=(0.5, 1), pos=(0, -60), size=(780, 260)),
                               text("Restart?\nAll progress will be lost.", 64, (0.2, 0.22, 0.3, 1),
                                    outline=(0, 0, 0, 0))]),
            answer("Yes", "Yes", -190, (0.9, 0.35, 0.3, 1), "ConfirmRestart"),
            answer("No", "No", 190, (0.25, 0.55, 0.95, 1), "CancelRestart"),
        ])])
    # The settings window's buttons; it restores the shadows, sound and vibration settings at start.
    settings_view = obj("SettingsView", comps=[
        rect(size=(0, 0)),
        {"type": "ViewUI", "settingWindow": "Canvas/SettingsWindow", "SelectUpgradeWindow": None,
         "shadowText": "Canvas/SettingsWindow/Panel/ShadowsToggle/Value", "light": "Sun",
         "soundText": "Canvas/SettingsWindow/Panel/SoundToggle/Value",
         "vibrationText": "Canvas/SettingsWindow/Panel/VibrationToggle/Value",
         "isSettingShadow": True, "ClearAllSetting": True, "restartQuestion": "Canvas/RestartQuestion"}])
    # Counts frames while the window is closed too, so it shows a full ring when opened.
    frame_rate = obj("FrameRateCounter", comps=[
        rect(size=(0, 0)), {"type": "FPSCounter", "text": "Canvas/SettingsWindow/Panel/FrameRate"}])
    # On an active holder, so the window shows the version the first time it opens.
    version = obj("VersionLabel", comps=[
        rect(size=(0, 0)), {"type": "VersionLabel", "text": "Canvas/SettingsWindow/Panel/Version"}])
    lose = obj("LoseScreen", active=False, comps=[rect((0, 0), (1, 1), size=(0, 0)), image("", (0.30, 0.02, 0.02, 0.6))],
               children=[obj("Panel", comps=[rect(pos=(0, 60), size=(900, 820)), image("panel", (0.97, 0.95, 0.90, 1))],
                             children=[
                   obj("Title", comps=[rect((0.5, 1), pivot=(0.5, 1), pos=(0, -70), size=(860, 170)),
                                       text("YOU LOST", 120, (0.85, 0.22, 0.18, 1), outline=(0, 0, 0, 0))]),
                   obj("Wave", comps=[rect(pos=(0, 70), size=(860, 120)),
                                      text("Wave 1", 80, (0.2, 0.22, 0.3, 1), outline=(0, 0, 0, 0))]),
                   # "Try again" goes back to wave 1 with money and upgrades as they are.
                   obj("Kept", comps=[rect(pos=(0, -50), size=(860, 90)),
                                      text("Your upgrades are kept.", 52, (0.3, 0.45, 0.3, 1), outline=(0, 0, 0, 0))]),
                   obj("RestartButton", comps=[rect((0.5, 0), pivot=(0.5, 0), pos=(0, 80), size=(560, 150)),
                                               image("button", (0.95, 0.55, 0.2, 1)),
                                               {"type": "Button", "target": "Canvas/LoseScreenInstance",
                                                "method": "Restart"}],
                       children=[obj("Text", comps=[rect((0, 0), (1, 1), size=(0, 0)), text("Try again", 64)])]),
               ])])
    lose_instance = obj("LoseScreenInstance", comps=[
        rect(size=(0, 0)),
        {"type": "LoseScreenInstance", "LoseScreenObject": "Canvas/LoseScreen", "WaveText": "Canvas/LoseScreen/Panel/Wave",
         "Panel": "Canvas/LoseScreen/Panel"},
        # "Try again": the run goes back to wave 1; money and upgrades stay.
        {"type": "ViewUI", "isSettingShadow": False, "ClearAllSetting": False}])
    turret_window = turret_upgrade_window()
    # One arrow per wall, pinned to the screen's edge by PointerSystem; the image is laid out per edge.
    pointers = obj("Pointers", comps=[rect((0, 0), (1, 1), size=(0, 0))], children=[
        obj(n, active=False, comps=[rect((0, 0), pivot=(0.5, 0.5), size=(0, 0))], children=[
            obj("Image", comps=[rect(pos=(100, 0), size=(200, 100)), image("arrow_left", raycastTarget=False)])])
        for n in [w[0] for w in WALLS] + ["Tutorial"]])
    # Laid out by the short side: a phone held either way, or a desktop window, shows the HUD at one
    # size (text and buttons keep their size in CSS pixels) along the screen's edges.
    # The HUD's elements: world labels, badges and guide arrows fade out where they meet one, and
    # the edge arrows slide along their edge off them. The joystick's ring counts while it is held.
    hud_space = obj("HudSpace", comps=[rect(size=(0, 0)), {"type": "HudSpace", "hud": [
        "Canvas/Money", "Canvas/Wave", "Canvas/SettingsButton", "Canvas/SkipWaveButton", "Canvas/FixWallHint"],
        "whileHeld": ["Canvas/Joystick/Ring"]}])
    return obj("Canvas", comps=[{"type": "Canvas", "matchShortSide": True}], children=[hud_space,
        pointers, joystick, money, wave, skip, hint, settings, settings_window, restart_question, settings_view,
        frame_rate, version, turret_window, lose, lose_instance])


def turret_upgrade_window():
    """The turret window: its script on an always-active holder (it must register before the first
    pad opens it), the panel below it hidden until then. Rows: what it is, the value with the next
    step, the level, and a buy button with the price."""
    base = "Canvas/TurretUpgrade/Window/Panel/"
    dark = (0.2, 0.22, 0.3, 1)

    def row(name, title, y, method):
        return obj(name, comps=[rect(pos=(0, y), size=(800, 270)), image("panel", (0.88, 0.86, 0.80, 1))], children=[
            obj("Name", comps=[rect((0, 1), pivot=(0, 1), pos=(36, -22), size=(420, 70)),
                               text(title, 46, (0.45, 0.47, 0.55, 1), align="Left", outline=(0, 0, 0, 0))]),
            obj("Value", comps=[rect((0, 0.5), pivot=(0, 0.5), pos=(36, -10), size=(440, 90)),
                                text("", 64, dark, align="Left", outline=(0, 0, 0, 0))]),
            obj("Level", comps=[rect((0, 0), pivot=(0, 0), pos=(36, 22), size=(420, 60)),
                                text("", 42, (0.45, 0.47, 0.55, 1), align="Left", outline=(0, 0, 0, 0))]),
            obj("BuyButton", comps=[rect((1, 0.5), pivot=(1, 0.5), pos=(-28, 0), size=(290, 150)),
                                    # Dark, so the price reads in white (affordable) and red alike.
                                    image("button", (0.17, 0.21, 0.31, 1)),
                                    {"type": "Button", "target": "Canvas/TurretUpgrade", "method": method}],
                children=[obj("Icon", comps=[rect((0, 0.5), pivot=(0, 0.5), pos=(20, 0), size=(72, 72)),
                                             image("coin", raycastTarget=False)]),
                          obj("Cost", comps=[rect((0, 0), (1, 1), pivot=(0, 0.5), pos=(102, 0), size=(-110, 0)),
                                             text("", 58, align="Left")])]),
        ])

    panel = obj("Panel", comps=[rect(size=(900, 880)), image("panel", (0.97, 0.95, 0.90, 1))], children=[
        obj("Title", comps=[rect((0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(700, 110)),
                            text("TURRET", 76, dark, outline=(0, 0, 0, 0))]),
        obj("Close", comps=[rect((1, 1), pivot=(1, 1), pos=(-30, -30), size=(132, 132)),
                            image("button", (0.9, 0.35, 0.3, 1)),
                            {"type": "Button", "target": "Canvas/TurretUpgrade", "method": "CloseWindow"}],
            children=[obj("Text", comps=[rect((0, 0), (1, 1), size=(0, 0)), text("X", 60)])]),
        row("Damage", "DAMAGE", 90, "UpgradeAttack"),
        row("AttackSpeed", "SHOT EVERY (S)", -220, "UpgradeSpeed"),
    ])
    window = obj("Window", active=False, comps=[rect((0, 0), (1, 1), size=(0, 0)), image("", (0.02, 0.03, 0.06, 0.6))],
                 children=[panel])
    return obj("TurretUpgrade", comps=[
        rect((0, 0), (1, 1), size=(0, 0)),
        {"type": "WeaponUpgradeInstance", "upgradeWindow": "Canvas/TurretUpgrade/Window",
         "GunIdText": base + "Title", "DamageLevelText": base + "Damage/Level",
         "SpeedLevelText": base + "AttackSpeed/Level", "DamageCostText": base + "Damage/BuyButton/Cost",
         "SpeedCostText": base + "AttackSpeed/BuyButton/Cost"},
    ], children=[window])


# --- The scene -------------------------------------------------------------------------------

# The camera looks down at 60 degrees from 30 units away along its view, so the character stands in
# the middle of the screen. The width of view is what a phone must show: from a side wall's repair
# zone the road outside runs sideways, and 6 units of it beyond the wall (8.95 from the zone's middle)
# need a half width of about 10 at the character's distance. CAMERA_FOV is the vertical angle on a
# 9:16 screen; taller phones keep that width and see more above and below. On a screen lying on its
# side the height of view would shrink to nothing, so it never goes below CAMERA_MIN_FOV, which keeps
# the road 6 units beyond the top and the bottom wall in view between the HUD and the screen's edge.
CAMERA_OFFSET = [0, 26, -15]
CAMERA_FOV = 61.0
CAMERA_MIN_FOV = 45.0
PLAYER_START = [0, 0, -6]

def scene():
    objects = [
        obj("Game", id="game", comps=[
            {"type": "EcsStartup", "configuration": "config/StaticData", "sceneData": "game"},
            {"type": "SceneData", "moneyText": "Canvas/Money/Text", "PlayerTansform": "player",
             "MainCamera": "MainCamera"},
        ]),
        # Analytics and the social SDK: single-instance scripts the rules reach through SDKManager.Instance.
        obj("SDKManager", comps=[{"type": "SDKManager", "configuration": "config/StaticData"}]),
        obj("InitSocialSdk", comps=[{"type": "InitSocialSdk"}]),
        tutorial(),
        obj("Environment", comps=[{"type": "RenderSettings"}]),
        obj("Sun", euler=[52, -35, 0], comps=[{"type": "Light", "intensity": 1.05, "shadows": True,
                                              "shadowDistance": 45.0}]),
        obj("MainCamera", pos=[PLAYER_START[0] + CAMERA_OFFSET[0], CAMERA_OFFSET[1], PLAYER_START[2] + CAMERA_OFFSET[2]],
            euler=[60, 0, 0], comps=[
            {"type": "Camera", "fieldOfView": CAMERA_FOV, "referenceAspect": 9 / 16,
             "minFieldOfView": CAMERA_MIN_FOV, "nearClip": 0.5, "farClip": 140.0},
            {"type": "ConvertToEntity"},
            {"type": "CameraMoveComponentProvider", "Transform": "MainCamera", "Target": "player", "Offset": CAMERA_OFFSET},
            {"type": "PointerComponentProvider", "PlayerTransform": "player", "CameraTransform": "MainCamera",
             "Sprites": EDGE_SPRITES},
        ]),
        obj("Ground", comps=[{"type": "MeshRenderer", "mesh": "ground", "castShadows": False,
                              "materials": [mat("Outside"), mat("Path"), mat("Grass")]}]),
        obj("MapBounds", children=[
            obj(n, pos=p, comps=[box_collider(s, [0, 2, 0])])
            for n, p, s in (("North", [0, 0, 40.5], [82, 4, 1]), ("South", [0, 0, -40.5], [82, 4, 1]),
                            ("East", [40.5, 0, 0], [1, 4, 82]), ("West", [-40.5, 0, 0], [1, 4, 82]))]),
        obj("Walls", children=[wall(n, p, y) for n, p, y in WALLS]),
        corners(),
        obj("Bullets"),  # every bullet in flight
        # The whole inside of the base: an enemy that gets in turns on the character.
        obj("BehindTheWall", tag="SetAgroEnemy", comps=[box_collider([31, 3, 31], [0, 1.5, 0], trigger=True)]),
        obj("SpawnSides", children=[
            obj("Top", pos=[0, 0, 34], euler=[0, 180, 0]), obj("Right", pos=[34, 0, 0], euler=[0, 270, 0]),
            obj("Bottom", pos=[0, 0, -34], euler=[0, 0, 0]), obj("Left", pos=[-34, 0, 0], euler=[0, 90, 0])]),
        waves(),
        # The map keeps half a unit at least between any two places that act on the character (fields at
        # their top level, pads, zones): standing on one never acts on another (tests/game/MapZonesTest).
        obj("BrickFields", children=[brick_field("BrickField", FIELD_CENTRES[0], "BrickFields/BrickField[0]"),
                                     brick_field("BrickField", FIELD_CENTRES[1], "BrickFields/BrickField[1]")]),
        ore([8, 0, -3]),
        rock([9, 0, 8]),
        sell_point(SELL_POINT),
        obj("UpgradePads", children=[stat_pad(*p) for p in STAT_PADS]),
        obj("TurretPads", children=[turret_pad(i, n, turret_pad_position(p, yaw)) for i, (n, p, yaw) in enumerate(WALLS)]),
        turret_records(),
        decorations(),
        player(),
        ui(),
    ]
    return {"name": "main", "objects": objects}


def ground_model():
    return {"materials": [mat("Outside"), mat("Path"), mat("Grass")], "parts": [
        # Far beyond the bounds: a tall phone sees 50 units past the top wall.
        {"mesh": "plane", "position": [0, 0, 0], "scale": [220, 1, 220], "slot": 2},
        {"mesh": "plane", "position": [0, 0.005, 0], "scale": [31, 1, 31], "slot": 1},
        {"mesh": "plane", "position": [0, 0.01, 0], "scale": [27, 1, 27], "slot": 2},
        {"mesh": "plane", "position": [0, 0.008, 25], "scale": [8, 1, 18], "slot": 0},
        {"mesh": "plane", "position": [0, 0.008, -25], "scale": [8, 1, 18], "slot": 0},
        {"mesh": "plane", "position": [25, 0.008, 0], "scale": [18, 1, 8], "slot": 0},
        {"mesh": "plane", "position": [-25, 0.008, 0], "scale": [18, 1, 8], "slot": 0},
    ]}


# One coin of the coin effect (a screen-overlay image, in canvas units). Earning coins scatter about
# a coin and a half around where the money came from, then reach the icon in 0.7 s: long enough to
# be followed by eye across a phone screen, short enough that the label's punch still reads as the
# result of the sale.
def coin_template():
    return obj("Coin", comps=[
        rect(size=(78, 78)),
        image("coin", raycastTarget=False),
        {"type": "CoinMoveView", "timeToMove": 0.7, "spawnOffset": 120.0},
    ])


if __name__ == "__main__":
    write("assets/scenes/main.scene.json", scene())
    write("assets/models/ground.json", ground_model())
    write("assets/templates/WallBrick.json", wall_brick())
    write("assets/templates/WallBrickBurst.json", wall_brick_burst())
    write("assets/templates/FieldBrick.json", field_brick_template())
    write("assets/templates/RockBrick.json", rock_brick_template())
    write("assets/templates/Brick.json", carried_brick_template())
    write("assets/templates/Coin.json", coin_template())
