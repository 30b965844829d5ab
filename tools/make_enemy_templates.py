#!/usr/bin/env python3
"""Writes the enemy templates to assets/templates: one live enemy and one death object per kind.

  EnemyBase   the ordinary enemy: green, man-sized, steady;
  EnemySmall  small and quick, orange, frail;
  EnemyBig    half again as tall, red, slow and heavy-handed;
  EnemyBoss   more than twice as tall, violet with a gold crown, comes after waves 9, 19, 29, ...

Every kind has the same blocky figure (the node names anim/Enemy animates), scaled, in its own
colours, so kinds read apart at a glance by size and colour. A live enemy carries its rules'
providers, a solid capsule, a slightly larger trigger sphere for its contacts, a health bar over its
head (hidden until the first hit), a blood burst for hits, and names its death object: the same
figure tipping over while head, arms and legs fly off, with a burst of coins and a puff of dust.

The base values here are the ones tools/make_wave_table.py balances the waves against. "wall damage"
is a blow against the wall before the wave's attack power (x2.5 at wave 1, so a Base enemy's first
blows take 7.5); against the character only the attack power counts.
Run it again after editing: python3 tools/make_enemy_templates.py
"""

from asset_files import write

KINDS = [
    # name, scale, skin, cloth, horns, health, wall damage, speed, seconds per blow, money, animation speed
    dict(name="EnemyBase", scale=1.0, skin="EnemySkin", cloth="EnemyCloth", horns="White", health=40, damage=3,
         speed=2.7, cooldown=1.5, money=2, anim=1.0, coins=6),
    dict(name="EnemySmall", scale=0.7, skin="EnemySmallSkin", cloth="EnemySmallCloth", horns="White", health=20,
         damage=2, speed=4.3, cooldown=1.0, money=1, anim=1.4, coins=4),
    dict(name="EnemyBig", scale=1.45, skin="EnemyBigSkin", cloth="EnemyBigCloth", horns="Dark", health=140,
         damage=7, speed=1.8, cooldown=2.2, money=5, anim=0.75, coins=10),
    dict(name="EnemyBoss", scale=2.2, skin="EnemyBossSkin", cloth="Dark", horns="PadGold", health=600, damage=15,
         speed=1.4, cooldown=2.5, money=40, anim=0.6, coins=24, crown=True),
]


def obj(name, pos=None, euler=None, scale=None, comps=None, children=None, tag=None, active=None):
    o = {"name": name}
    if tag: o["tag"] = tag
    if active is not None: o["active"] = active
    if pos is not None: o["position"] = [round(v, 4) for v in pos]
    if euler is not None: o["euler"] = euler
    if scale is not None: o["scale"] = [round(v, 4) for v in scale]
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o


def part(name, mesh, material, pos, scale, euler=None, shadows=True):
    c = {"type": "MeshRenderer", "mesh": mesh, "materials": ["materials/" + material]}
    if not shadows: c["castShadows"] = False
    return obj(name, pos=pos, euler=euler, scale=scale, comps=[c])


def limb(name, pos, mesh_pos, mesh_scale, material):
    return obj(name, pos=pos, children=[part("Mesh", "bevelbox", material, mesh_pos, mesh_scale)])


def figure(k, comps):
    """The animated model: node names as anim/Enemy expects (Body, Body/Head, Body/ArmL, ...)."""
    head_parts = [
        part("Mesh", "bevelbox", k["skin"], [0, 0.27, 0], [0.58, 0.52, 0.52]),
        part("EyeL", "box", "White", [-0.14, 0.32, 0.265], [0.16, 0.14, 0.02], shadows=False),
        part("EyeR", "box", "White", [0.14, 0.32, 0.265], [0.16, 0.14, 0.02], shadows=False),
        part("PupilL", "box", "Dark", [-0.12, 0.31, 0.278], [0.07, 0.08, 0.02], shadows=False),
        part("PupilR", "box", "Dark", [0.12, 0.31, 0.278], [0.07, 0.08, 0.02], shadows=False),
        part("Mouth", "box", "Dark", [0, 0.13, 0.265], [0.26, 0.05, 0.02], shadows=False),
        part("HornL", "cone", k["horns"], [-0.22, 0.6, 0], [0.14, 0.26, 0.14], euler=[0, 0, 20]),
        part("HornR", "cone", k["horns"], [0.22, 0.6, 0], [0.14, 0.26, 0.14], euler=[0, 0, -20]),
    ]
    if k.get("crown"):
        head_parts.append(part("Crown", "cylinder", "PadGold", [0, 0.6, 0], [0.5, 0.14, 0.5]))
        head_parts += [part("Spike%d" % i, "cone", "PadGold", [x, 0.74, 0], [0.1, 0.18, 0.1])
                       for i, x in enumerate((-0.16, 0, 0.16))]
    body = obj("Body", pos=[0, 0.8, 0], children=[
        part("Torso", "bevelbox", k["skin"], [0, 0.32, 0], [0.74, 0.66, 0.52]),
        part("Belt", "bevelbox", k["cloth"], [0, 0.04, 0.01], [0.78, 0.2, 0.56]),
        obj("Head", pos=[0, 0.65, 0], children=head_parts),
        limb("ArmL", [-0.5, 0.58, 0], [0, -0.3, 0.02], [0.22, 0.62, 0.26], k["skin"]),
        limb("ArmR", [0.5, 0.58, 0], [0, -0.3, 0.02], [0.22, 0.62, 0.26], k["skin"]),
    ])
    legs = [limb("LegL", [-0.19, 0.8, 0], [0, -0.4, 0], [0.27, 0.8, 0.32], k["cloth"]),
            limb("LegR", [0.19, 0.8, 0], [0, -0.4, 0], [0.27, 0.8, 0.32], k["cloth"])]
    s = k["scale"]
    return obj("Model", scale=[s, s, s], comps=[{"type": "Animator", "controller": "anim/Enemy"}] + comps,
               children=[body] + legs)


def live(k):
    n, s = k["name"], k["scale"]
    width = 0.9 + 0.35 * s
    bar = obj("HealthBar", pos=[0, 2.05 * s + 0.35, 0], euler=[60, 0, 0], active=False, comps=[
        {"type": "Image", "raycastTarget": False},
        {"type": "ConvertToEntity"},
        {"type": "LookAtCameraComponentProvider", "Transform": n + "/HealthBar"},
    ], children=[
        part("Back", "quad", "BarBack", [0, 0, 0.01], [width + 0.1, 0.2, 1], shadows=False),
        obj("Fill", scale=[width, 0.13, 1], comps=[
            {"type": "MeshRenderer", "mesh": "quad", "materials": ["materials/EnemyHealthFill"], "castShadows": False},
            {"type": "Image", "fillMethod": "Horizontal", "fillAmount": 1.0, "raycastTarget": False},
            {"type": "WorldFillBar", "width": width},
        ]),
    ])
    blood = obj("Blood", pos=[0, 1.15 * s, 0.2 * s], comps=[{
        "type": "ParticleEffect", "burstCount": 12 + int(4 * s), "duration": 0.1, "lifetime": [0.3, 0.55],
        "startSpeed": [2.0, 4.5], "direction": [0, 0.6, 1], "coneAngle": 70, "radius": 0.15 * s,
        "startSize": [0.09 * s + 0.05, 0.16 * s + 0.06], "endSizeScale": 0.3,
        "startColor": [0.78, 0.05, 0.06, 1], "endColor": [0.45, 0.0, 0.02, 0], "gravity": [0, -14, 0]}])
    return obj(n, tag="Enemy", comps=[
        {"type": "RigidBody", "useGravity": False, "mass": 1.0 * s * s, "freezePositionY": True,
         "freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True},
        {"type": "CapsuleCollider", "radius": 0.4 * s, "height": 1.9 * s, "center": [0, 0.95 * s, 0], "direction": 1,
         "layer": "Enemy"},
        # The contact trigger sits at the chest and reaches a little ahead of the body, where the fists
        # are: it meets the wall, the character and the area inside before the body does. It ignores
        # the other enemies (no rule reads an enemy touching an enemy): in a packed crowd those pairs
        # would be most of the physics step. Bullets still hit either collider.
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.3 * s + 0.2, "center": [0, 0.9 * s, 0.3 * s],
         "layer": "Enemy", "ignoreLayers": ["Enemy"]},
        {"type": "ConvertToEntity"},
        {"type": "EntityBinding"},
        {"type": "EnemyProvider", "MaxHealth": k["health"], "CurrentHealth": k["health"], "Damage": k["damage"],
         "MoneyDrop": k["money"], "IsInit": False, "bloodEffect": n + "/Blood", "Animator": n + "/Model",
         "Transform": n, "HealthBar": n + "/HealthBar", "HealthBarValue": n + "/HealthBar/Fill",
         "CurrentState": "Run", "IsNearPlayer": False, "DeathPrefab": "@" + n + "Death"},
        {"type": "EnemyMoveComponentProvider", "MoveSpeed": k["speed"], "Transform": n, "Rigidbody": n},
        # The first blow lands half a period after contact: the swing starts at once.
        {"type": "CooldownComponentProvider", "CooldownTime": k["cooldown"], "CurrentValue": k["cooldown"] * 0.5,
         "IsStop": False},
        {"type": "EnemyCollisionView"},
    ], children=[
        figure(k, [{"type": "EnemyAnimationEventView", "animator": n + "/Model", "animationSpeed": k["anim"],
                    "isDeath": False, "deathTarget": None}]),
        bar, blood,
    ])


def death(k):
    n, s = k["name"] + "Death", k["scale"]
    anim = round(0.7 * k["anim"], 3)
    clip = 1.2 / anim
    coins = obj("CoinBurst", pos=[0, 0.6 * s, 0], comps=[{
        "type": "ParticleEffect", "burstCount": k["coins"], "duration": 0.1, "lifetime": [0.7, 0.95],
        "startSpeed": [4.0, 6.5], "direction": [0, 1, 0], "coneAngle": 28, "radius": 0.2 * s,
        "startSize": [0.34, 0.42], "endSizeScale": 0.6, "sprite": "coin",
        "startColor": [1, 0.92, 0.45, 1], "endColor": [1, 0.8, 0.25, 0.2], "gravity": [0, -16, 0]}])
    dust = obj("Dust", pos=[0, 0.2, -0.9 * s], comps=[{
        "type": "ParticleEffect", "burstCount": 10 + int(4 * s), "duration": 0.1, "lifetime": [0.5, 0.8],
        "startSpeed": [0.8, 1.8], "direction": [0, 1, 0], "coneAngle": 80, "radius": 0.5 * s,
        "startSize": [0.35 * s, 0.6 * s], "endSizeScale": 1.6, "drag": 1.5,
        "startColor": [0.72, 0.66, 0.56, 0.7], "endColor": [0.72, 0.66, 0.56, 0], "gravity": [0, 0.5, 0]}])
    pieces = [n + "/Model/" + p for p in ("Body/Head", "Body/ArmL", "Body/ArmR", "LegL", "LegR")]
    return obj(n, comps=[
        {"type": "EnemyDeathView", "pieces": pieces, "coinBurst": n + "/CoinBurst", "dust": n + "/Dust",
         # The fall reaches the ground halfway through the clip.
         "breakDelay": round(0.5 * clip, 3), "spread": round(0.9 + 0.5 * s, 2), "flightTime": 0.4},
    ], children=[
        figure(k, [{"type": "EnemyAnimationEventView", "animator": n + "/Model", "animationSpeed": anim,
                    "isDeath": True, "deathTarget": n}]),
        coins, dust,
    ])


if __name__ == "__main__":
    for k in KINDS:
        write("assets/templates/%s.json" % k["name"], live(k))
        write("assets/templates/%sDeath.json" % k["name"], death(k))
