from envbase import Environment


class Harbour(Environment):
    name = "harbour"
