#!/usr/bin/env python3
"""Checks the libraries' unity batches of a build folder for silent overloads.

Files of a batch share one translation unit. Two file-local helpers of the same
signature fail the build, but of different signatures they overload each other,
and a call may pick the other file's one without a word. So: a function one file
of a batch defines file-locally (in an anonymous namespace or `static`) must not
be called or defined by another file of the same batch. A file that breaks this
compiles alone: list it after NO_UNITY in its folder's CMakeLists.txt.

The reading is lexical (comments and literals dropped, braces counted), enough
for how this code is written; it reports rather more than less.
Usage: scripts/unity_check.py BUILD_FOLDER   (exit 1 and a list when a pair is found)
"""
import os
import re
import sys

DROP = [(re.compile(r'//[^\n]*'), ''), (re.compile(r'/\*.*?\*/', re.S), ''),
        (re.compile(r'"(\\.|[^"\\\n])*"'), '""'), (re.compile(r"'(\\.|[^'\\\n])*'"), "''")]
TOKEN = re.compile(r'namespace\s*\{|namespace\s+[\w:]+\s*\{|\{|\}|;')
NOT_A_FUNCTION = re.compile(r'\s*(struct|class|enum|using|typedef|union)\b')
STATIC = re.compile(r'(template\s*<[^>]*>\s*)?(static|inline\s+static|static\s+inline|constexpr\s+static)\b')


def read(path):
    text = open(path, encoding='utf-8', errors='replace').read()
    for pattern, repl in DROP:
        text = pattern.sub(repl, text)
    return text


def local_functions(text):
    """Names of the functions a file defines or declares with internal linkage."""
    names = set()
    scopes = []  # 'anon', 'ns' or 'other' for each open brace
    start = 0
    for m in TOKEN.finditer(text):
        tok = m.group(0)
        at_namespace_scope = all(s in ('anon', 'ns') for s in scopes)
        if tok.startswith('namespace'):
            scopes.append('anon' if re.fullmatch(r'namespace\s*\{', tok) else 'ns')
        elif tok in ('{', ';'):
            stmt = text[start:m.start()].strip()
            if at_namespace_scope and ('anon' in scopes or STATIC.match(stmt)) \
                    and not NOT_A_FUNCTION.match(stmt):
                head = stmt.split('=')[0]
                called = re.findall(r'([A-Za-z_]\w*)\s*\(', head)
                if called and called[0] not in ('if', 'for', 'while', 'switch', 'return'):
                    names.add(called[0])
            if tok == '{':
                scopes.append('other')
        elif scopes:
            scopes.pop()
        start = m.end()
    return names


def main(build):
    found = 0
    # The batches the build compiles now (a folder keeps those of an earlier configure).
    ninja = open(os.path.join(build, 'build.ninja')).read()
    batches = set(re.findall(r'\S+/Unity/unity_\d+_cxx\.cxx(?=\s|$)', ninja))
    for batch in sorted(batches):
        if not os.path.isabs(batch):
            batch = os.path.join(build, batch)
        if os.path.relpath(batch, build).split(os.sep)[0] == 'tests':
            continue  # test folders: helpers are fixtures, named apart by hand
        files = re.findall(r'#include "([^"]+)"', open(batch).read())
        texts = {f: read(f) for f in files}
        for a in files:
            for name in sorted(local_functions(texts[a])):
                call = re.compile(r'\b' + re.escape(name) + r'\s*\(')
                for b in files:
                    if b != a and call.search(texts[b]):
                        found += 1
                        print(f'{os.path.relpath(batch, build)}: {name}() is file-local in {a} '
                              f'and named in {b}')
    if found:
        print(f'{found} pair(s): list one file of each after NO_UNITY, or give the helper a name '
              'of its own')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else 'build'))
