#!/usr/bin/env python3
"""Builds the benchmark data sets, the same every time (fixed seed).

  names.txt   a million names of Russian and Latin words, one per line
  files/      20,000 files of 4 KiB with such names, a few of them clashing
              after conversion (same letters, other case)
  big/        one file of 1 GiB
"""
import os
import random
import sys

RUSSIAN = ("отчёт за май фотография съёмка объявление щука ёжик журнал подъезд хохлома чайка "
           "юбилей яблоко шуршание цапля эхо москва документ презентация копия итоговый вариант "
           "счёт договор лето отпуск море пляж горы дача семья праздник свадьба концерт выставка "
           "каталог прайс смета накладная акт протокол приказ заявление резюме анкета").split()
LATIN = "photo img report final draft summer holiday scan invoice price list v2 copy new old".split()
SEPARATORS = [" ", "_", "-", " — ", ".", ", "]
EXTENSIONS = ["jpg", "JPG", "png", "pdf", "docx", "xlsx", "txt", "tar.gz", "mp4", ""]


def name(rnd):
    words = []
    for _ in range(rnd.randint(1, 5)):
        w = rnd.choice(RUSSIAN if rnd.random() < 0.7 else LATIN)
        words.append(w.capitalize() if rnd.random() < 0.3 else w)
    text = words[0]
    for w in words[1:]:
        text += rnd.choice(SEPARATORS) + w
    if rnd.random() < 0.3:
        text += " (%d)" % rnd.randint(1, 99)
    return text


def main(root):
    rnd = random.Random(20261215)
    os.makedirs(root, exist_ok=True)

    names_path = os.path.join(root, "names.txt")
    if not os.path.exists(names_path):
        with open(names_path, "w", encoding="utf-8") as f:
            for _ in range(1_000_000):
                f.write(name(rnd) + "\n")

    files = os.path.join(root, "files")
    if not os.path.isdir(files):
        os.makedirs(files)
        block = bytes(rnd.getrandbits(8) for _ in range(4096))
        made = set()
        last = ""
        while len(made) < 20_000:
            ext = rnd.choice(EXTENSIONS)
            n = name(rnd)[:80] + ("." + ext if ext else "")
            if len(made) % 1000 == 999:
                n = last.upper()  # clashes with the last name after conversion
            if n in made or n.startswith("."):
                continue
            made.add(n)
            last = n
            with open(os.path.join(files, n), "wb") as f:
                f.write(block)

    big = os.path.join(root, "big")
    if not os.path.isdir(big):
        os.makedirs(big)
        chunk = bytes(rnd.getrandbits(8) for _ in range(1 << 20))
        with open(os.path.join(big, "Большой файл.bin"), "wb") as f:
            for _ in range(1024):
                f.write(chunk)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "bench/data")
