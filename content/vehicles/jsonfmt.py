"""A JSON writer for content a person reviews: anything short (a vector, a colour, a small behaviour, one
model part) stays on one line, longer objects and lists open up one entry per line."""
import json

WIDTH = 160
PART_WIDTH = 320


def _num(v):
    if isinstance(v, bool) or not isinstance(v, float):
        return v
    r = round(v, 3)
    return int(r) if r == int(r) else r


def clean(v):
    """Rounds floats to millimetres and thousandths so the files hold 0.95, not 0.9500000000000001."""
    if isinstance(v, dict):
        return {k: clean(x) for k, x in v.items()}
    if isinstance(v, (list, tuple)):
        return [clean(x) for x in v]
    return _num(v)


def _flat(v):
    return json.dumps(v, separators=(", ", ": "))


def dumps(v, indent=0, lead=0):
    """`lead`: characters already on the first line (a key)."""
    flat = _flat(v)
    # A leaf object (a model part: a name, a pose and its renderer) reads best as one line, however long.
    leaf = isinstance(v, dict) and "name" in v and "children" not in v
    if (leaf and len(flat) <= PART_WIDTH) or indent + lead + len(flat) <= WIDTH or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 1)
    if isinstance(v, list):
        items = [pad + dumps(x, indent + 1) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = []
    for k, x in v.items():
        key = json.dumps(k) + ": "
        items.append(pad + key + dumps(x, indent + 1, len(key)))
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def text(v):
    return dumps(clean(v)) + "\n"


def write(path, v):
    with open(path, "w") as f:
        f.write(text(v))
