"""The extension module pellago._pellago, compiled against pellago.h: the header of the source
tree this folder belongs to, else PELLAGO_INCLUDE_DIR, else the compiler's own folders (an
installed header). The library itself is loaded at run time."""

import os
import sys

from setuptools import Extension, setup

here = os.path.dirname(os.path.abspath(__file__))
include_dirs = []
for folder in (os.environ.get("PELLAGO_INCLUDE_DIR"), os.path.join(here, "..", "include")):
    if folder and os.path.exists(os.path.join(folder, "pellago", "pellago.h")):
        include_dirs.append(os.path.abspath(folder))
        break

sources = sorted(
    os.path.join("src", name) for name in os.listdir(os.path.join(here, "src")) if name.endswith(".c")
)
setup(
    ext_modules=[
        Extension(
            "pellago._pellago",
            sources=sources,
            include_dirs=include_dirs,
            libraries=["dl"] if sys.platform.startswith("linux") else [],
            extra_compile_args=["-std=gnu11"] if sys.platform != "win32" else [],
        )
    ]
)
