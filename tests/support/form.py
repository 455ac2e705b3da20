"""The main form's place, size, background and caption, as the program's own start-up reads them
from its description (form-facts), so that no test retypes them or reads the description
another way. The caption's Windows-1251 bytes are decoded here by Python's own codec.
For the benchmarks' scripts: form.py FORM_FACTS FACT prints one of them (caption in UTF-8)."""
import functools
import sys
from typing import NamedTuple

from harness import Failed, call


class Form(NamedTuple):
    left: int
    top: int
    width: int  # the outer size
    height: int
    colour: str  # the background, RRGGBB
    caption: str


@functools.lru_cache
def facts(form_facts):
    """The facts form-facts prints, one NAME=VALUE a line (run once a process)."""
    values = dict(line.split("=", 1) for line in call([form_facts]).splitlines() if "=" in line)
    try:
        return Form(int(values["left"]), int(values["top"]), int(values["width"]),
                    int(values["height"]), values["colour"],
                    bytes.fromhex(values["caption_cp1251"]).decode("cp1251"))
    except (KeyError, ValueError) as error:
        raise Failed(f"form-facts printed no {error}: {values}") from None


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[2] not in Form._fields:
        sys.exit(f"usage: form.py FORM_FACTS {'|'.join(Form._fields)}")
    try:
        sys.stdout.buffer.write(str(getattr(facts(sys.argv[1]), sys.argv[2])).encode())
    except Failed as failure:
        sys.exit(f"form.py: {failure}")
