from envbase import Environment


class Frost(Environment):
    name = "frost"
