"""Vehicle prices from the coin economy.

A won level pays kills × 2000 + 5000 coins (and 100 a kill on the way). For planning, the n-th arcade level a
player meets (n = 0 .. 59 over the three environments, 20 each) has a kill target of about 3 + n / 8 (the
levels' generator keeps every arcade target within a kill of it). A player who buys
every vehicle in order should afford the next one every LEVELS_PER_VEHICLE levels, so vehicle j costs what
those levels pay around level LEVELS_PER_VEHICLE × j. Replays, survival and coins modes and doubled rewards
only make it quicker.
"""
WIN_BASE, WIN_PER_KILL, KILL_COINS = 5000, 2000, 100
LEVELS_PER_VEHICLE = 2.4
ROUND_TO = 500


def planned_target(level):
    return 3 + level / 8


def level_pay(level):
    kills = planned_target(level)
    return WIN_BASE + WIN_PER_KILL * kills + KILL_COINS * kills


def price(index):
    if index == 0:
        return 0
    around = LEVELS_PER_VEHICLE * index
    coins = LEVELS_PER_VEHICLE * level_pay(around)
    return int(round(coins / ROUND_TO) * ROUND_TO)


def levels_to_afford(prices):
    """For each vehicle: the levels won, in order, before a player who bought every earlier one can buy it."""
    out, wallet, level = [], 0.0, 0
    for p in prices:
        while wallet < p:
            wallet += level_pay(level)
            level += 1
        wallet -= p
        out.append(level)
    return out
