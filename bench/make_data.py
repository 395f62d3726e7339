#!/usr/bin/env python3
"""Builds the benchmark data sets, the same every time (fixed seed).

  names.txt   a million names of Russian and Latin words, one per line
  files/      20,000 files of 4 KiB with such names, a few of them clashing
              after conversion (same letters, other case)
  big/        one file of 1 GiB
  clash/      3,000 files of 4 KiB whose names all convert to "__.jpg"
  distinct/   3,000 files of 4 KiB whose names all convert to names of their own
  long/       12,000 files of 4 KiB of 50-character names that differ only at the end
  sparse/     one sparse file: 1 GiB long, 4 KiB of data in the middle
  hidden/     100,000 empty hidden files: a run writes a log line for each
  sharesmall/ 500 files of 16 KiB with such names, for the copy onto a share
  sharebig/   10 files of 20 MiB, for the copy onto a share
  longline.txt  one name of 50 MB (Russian and Latin words) with an extension,
              on one line

  make_data.py [ROOT [SET...]]   builds only the sets named (default: all)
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


SETS = ["names", "files", "big", "clash", "distinct", "long", "sparse", "hidden", "sharesmall", "sharebig", "longline"]


def write_files(directory, names, block):
    os.makedirs(directory)
    for n in names:
        with open(os.path.join(directory, n), "wb") as f:
            f.write(block)


def main(root, sets):
    rnd = random.Random(20261215)
    os.makedirs(root, exist_ok=True)

    names_path = os.path.join(root, "names.txt")
    if "names" in sets and not os.path.exists(names_path):
        with open(names_path, "w", encoding="utf-8") as f:
            for _ in range(1_000_000):
                f.write(name(rnd) + "\n")

    files = os.path.join(root, "files")
    if "files" in sets and not os.path.isdir(files):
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
    if "big" in sets and not os.path.isdir(big):
        os.makedirs(big)
        chunk = bytes(rnd.getrandbits(8) for _ in range(1 << 20))
        with open(os.path.join(big, "Большой файл.bin"), "wb") as f:
            for _ in range(1024):
                f.write(chunk)

    sharesmall = os.path.join(root, "sharesmall")
    if "sharesmall" in sets and not os.path.isdir(sharesmall):
        share_rnd = random.Random(500)
        block = bytes(share_rnd.getrandbits(8) for _ in range(16384))
        names = set()
        while len(names) < 500:
            n = name(share_rnd)[:60] + ".jpg"
            if not n.startswith("."):
                names.add(n)
        write_files(sharesmall, sorted(names), block)

    sharebig = os.path.join(root, "sharebig")
    if "sharebig" in sets and not os.path.isdir(sharebig):
        os.makedirs(sharebig)
        chunk = bytes(random.Random(10).getrandbits(8) for _ in range(1 << 20))
        for i in range(10):
            with open(os.path.join(sharebig, "Видео %02d.mp4" % i), "wb") as f:
                for _ in range(20):
                    f.write(chunk)

    # Two CJK characters each: every one converts to "_", so all 3,000
    # names ask for "__.jpg" and the later files get numbers up to 2999.
    small = bytes(random.Random(3000).getrandbits(8) for _ in range(4096))
    clash = os.path.join(root, "clash")
    if "clash" in sets and not os.path.isdir(clash):
        write_files(clash, (chr(0x4E00 + i // 64) + chr(0x4E00 + i % 64) + ".jpg" for i in range(3000)), small)
    distinct = os.path.join(root, "distinct")
    if "distinct" in sets and not os.path.isdir(distinct):
        write_files(distinct, ("Фото %04d.jpg" % i for i in range(3000)), small)

    # Long names that differ only in their last characters: every numbered
    # name cuts them, so that runs into one target share candidates.
    long = os.path.join(root, "long")
    if "long" in sets and not os.path.isdir(long):
        write_files(long, ("photo_from_the_summer_holiday_at_grandmas_%08d.jpg" % i for i in range(12000)), small)

    sparse = os.path.join(root, "sparse")
    if "sparse" in sets and not os.path.isdir(sparse):
        os.makedirs(sparse)
        with open(os.path.join(sparse, "Разреженный файл.img"), "wb") as f:
            f.truncate(1 << 30)
            f.seek(1 << 29)
            f.write(small)

    hidden = os.path.join(root, "hidden")
    if "hidden" in sets and not os.path.isdir(hidden):
        write_files(hidden, (".Снимок %06d.jpg" % i for i in range(100_000)), b"")

    longline = os.path.join(root, "longline.txt")
    if "longline" in sets and not os.path.exists(longline):
        words = []
        size = 0
        while size < 50_000_000:
            words.append(rnd.choice(RUSSIAN if rnd.random() < 0.7 else LATIN))
            size += len(words[-1].encode()) + 1
        with open(longline, "w", encoding="utf-8") as f:
            f.write(" ".join(words) + ".Отчёт\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "bench/data", sys.argv[2:] or SETS)
