#!/usr/bin/env python3
"""Draws the view launcher's icons: one per view and the companion and update
entries, at every size the launcher asks for. Run it from this folder."""

from draw_images import (BLUE, GREEN, GREY, NAVY, ORANGE, PURPLE, RED, WHITE, YELLOW, calendar,
                         circle, frame, line, person, poly, rect, ring, write_ico)

SIZES = (16, 22, 32, 44, 64)

ICONS = {
    # Today: a calendar page with one marked day.
    202: calendar([rect(6, 8, 10, 12, ORANGE)]),
    # Month: a calendar page with a grid of days.
    207: calendar([rect(4 + 2.5 * c, 7 + 2.3 * r, 5.6 + 2.5 * c, 8.3 + 2.3 * r, NAVY)
                   for r in range(3) for c in range(4)]),
    # Tasks: ticked lines.
    208: [rect(2, 2, 14, 14, WHITE), frame(2, 2, 14, 14, 1, NAVY),
          line(4, 5.5, 5.5, 7, 1.2, GREEN), line(5.5, 7, 8, 4, 1.2, GREEN), rect(9, 5, 12.5, 6, NAVY),
          line(4, 10.5, 5.5, 12, 1.2, GREEN), line(5.5, 12, 8, 9, 1.2, GREEN),
          rect(9, 10, 12.5, 11, NAVY)],
    # Week: a calendar page with two columns of day boxes.
    210: calendar([rect(4, 7, 7.5, 9, BLUE), rect(8.5, 7, 12, 9, BLUE), rect(4, 10, 7.5, 12, BLUE),
                   rect(8.5, 10, 12, 12, ORANGE)]),
    # Agenda: a calendar page with list lines.
    211: calendar([rect(4, 7.5, 12, 8.5, NAVY), rect(4, 9.5, 10, 10.5, NAVY),
                   rect(4, 11.5, 11, 12.5, NAVY)]),
    # Contacts: two people.
    213: person(5.5, NAVY) + person(10.5, PURPLE),
    # Search: a magnifying glass.
    215: [ring(6.5, 6.5, 4.5, 1.6, NAVY), circle(6.5, 6.5, 2.9, WHITE), line(9.8, 9.8, 14, 14, 2, NAVY)],
    # The update: a down arrow into a tray.
    288: [poly([(4, 7), (12, 7), (8, 11.5)], GREEN), rect(6.5, 1.5, 9.5, 7.5, GREEN),
          rect(2, 12, 14, 14.5, NAVY)],
    # The password keeper: a padlock.
    295: [ring(8, 6.5, 3.5, 1.4, GREY), rect(3.5, 7.5, 12.5, 14.5, YELLOW), circle(8, 10.5, 1.2, NAVY)],
    # The note taker: a note with a pencil.
    296: [rect(2, 2, 12, 14, WHITE), frame(2, 2, 12, 14, 1, NAVY), rect(4, 5, 10, 6, GREY),
          rect(4, 8, 9, 9, GREY), line(8, 13, 14, 4, 1.8, RED)],
}


def main():
    for res_id, shapes in ICONS.items():
        write_ico('icon%d.ico' % res_id, shapes, SIZES)


if __name__ == '__main__':
    main()
