-- Eight games kept by the game's own schema (its second version), for
-- records_test.sh: a win by End in between at easy, two hard games at the
-- same moment.
CREATE TABLE games (id INTEGER PRIMARY KEY, date TEXT NOT NULL, front_end TEXT NOT NULL,
  opponent TEXT NOT NULL, result TEXT NOT NULL CHECK (result IN ('won', 'lost')),
  left_by_key INTEGER NOT NULL, player_shots INTEGER NOT NULL, player_hits INTEGER NOT NULL,
  computer_shots INTEGER NOT NULL, computer_hits INTEGER NOT NULL, ms INTEGER NOT NULL,
  version TEXT NOT NULL, seed INTEGER NOT NULL, draws_before INTEGER NOT NULL);
CREATE TABLE inputs (game INTEGER NOT NULL REFERENCES games (id) ON DELETE CASCADE,
  n INTEGER NOT NULL, poll INTEGER NOT NULL, units INTEGER NOT NULL, key INTEGER NOT NULL,
  pointer INTEGER NOT NULL, row INTEGER NOT NULL, col INTEGER NOT NULL,
  PRIMARY KEY (game, n)) WITHOUT ROWID;
CREATE INDEX games_by_opponent ON games (opponent, date, id);
PRAGMA application_id = 1414940740;
PRAGMA user_version = 2;
INSERT INTO games VALUES
  (1, '2027-01-01T10:00:00.000Z', 'terminal', 'easy', 'won', 0, 40, 20, 30, 12, 60000, '1.1.0', 1, 0),
  (2, '2027-01-01T10:10:00.000Z', 'window', 'easy', 'won', 0, 50, 20, 41, 15, 70000, '1.1.0', 1, 300),
  (3, '2027-01-01T10:20:00.000Z', 'terminal', 'easy', 'lost', 1, 5, 2, 4, 1, 9000, '1.1.0', 2, 0),
  (4, '2027-01-01T10:30:00.000Z', 'terminal', 'easy', 'won', 0, 46, 20, 35, 14, 65000, '1.1.0', 3, 0),
  (5, '2027-01-01T11:00:00.000Z', 'window', 'normal', 'lost', 0, 80, 18, 71, 20, 90000, '1.1.0', 4, 0),
  (6, '2027-01-01T11:10:00.000Z', 'terminal', 'normal', 'won', 0, 62, 20, 60, 19, 80000, '1.1.0', 4, 290),
  (7, '2027-01-01T12:00:00.000Z', 'terminal', 'hard', 'won', 0, 70, 20, 69, 19, 85000, '1.1.0', 5, 0),
  (8, '2027-01-01T12:00:00.000Z', 'window', 'hard', 'won', 0, 66, 20, 50, 16, 75000, '1.1.0', 6, 0);
INSERT INTO inputs VALUES (1, 0, 0, 0, 79, 0, 0, 0), (1, 1, 3, 20, 32, 0, 0, 0);
